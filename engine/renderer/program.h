// A shader program: its two GLSL ES 1.00 sources and, once built, the GL program with
// its uniform locations.
//
// Without a current GL context (unit tests, or before the view exists) a program is a
// description only: it keeps its sources, and the GL backend builds it when it first
// draws with it. With a context, initWithSources compiles at once and link links, so a
// faulty source is reported (log line, false) where it is given. A program built in a
// context that has since gone (see gl_context.h) is rebuilt from its sources on its next
// draw; reset() forgets its GL objects at once, after which initWithSources and link
// build it again. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "engine/base/ref.h"

namespace engine {

class Program : public Ref {
public:
    // Compiled and linked when a context is current; null (with a log line) when that
    // fails. Autoreleased.
    static Program* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    ~Program() override;

    // Keeps the sources (replacing any earlier ones and dropping any GL program) and,
    // with a context current, compiles both shaders; false when one does not compile.
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    // Binds the standard attribute locations, links the compiled shaders and reads the
    // uniform locations. Without a context there is nothing to link yet: answers true.
    bool link();
    // Forgets the GL objects without deleting them (their context is gone); the sources stay.
    void reset();

    // Builds the program from its sources unless it is linked in the current context;
    // false without a context or when the sources do not build.
    bool ensureLinked();
    // Linked in the current context.
    bool isLinked() const;
    unsigned int getGLName() const { return isLinked() ? programName_ : 0; }

    // The location of an active uniform, or -1 (unknown name, or not linked).
    int getUniformLocation(std::string_view name) const;
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }

private:
    Program() = default;
    bool compileShaders();
    bool ownsLiveObjects() const;
    void deleteGLObjects();
    void readUniformLocations();

    std::string vertexSource_;
    std::string fragmentSource_;
    unsigned int vertexShader_ = 0;    // GL names, 0 when none
    unsigned int fragmentShader_ = 0;
    unsigned int programName_ = 0;
    unsigned int generation_ = 0;      // of the context the GL names belong to
    bool linked_ = false;
    bool buildFailed_ = false;         // a failed build is not retried on every draw
    std::vector<std::pair<std::string, int>> uniformLocations_;  // active uniforms after link
};

}  // namespace engine
