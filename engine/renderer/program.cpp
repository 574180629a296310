/*
 * Turns a pair of GLSL sources into a linked GL program and keeps the GL names and uniform
 * locations that result. Building takes two steps, compileShaders and then link, and each drops
 * all GL objects when GL refuses its input. The names mean something only in the context
 * generation they were made in, so ownsLiveObjects is asked before they are deleted or handed out.
 * ensureLinked is the path for late building: it decides between nothing to do, a rebuild and
 * giving up.
 */
#include "engine/renderer/program.h"

#include <GLES2/gl2.h>
#include <memory>
#include "engine/base/log.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/standard_shaders.h"

namespace engine {

namespace {

const char* const kLogTag = "renderer";

// The length GL reports counts the terminating zero, so 1 means an empty log. A length of 12 gives
// a 12-byte buffer, cut to 11 characters before trailing newlines and spaces are dropped.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, &text[0]);
    else glGetShaderInfoLog(object, length, nullptr, &text[0]);
    text.resize(static_cast<std::size_t>(length - 1));  // the terminating zero
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A compiled shader, or 0 with a log line.
GLuint compileShader(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    logAt(LogLevel::Error, kLogTag, "PROGRAM: %s shader does not compile: %s",
          kind == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

Program* Program::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    std::unique_ptr<Program> program(new Program());
    // Linking is tried only once both shaders have compiled; on failure the unique_ptr still owns
    // the program and destroys it.
    if (!program->initWithSources(vertexSource, fragmentSource) || !program->link()) return nullptr;
    return static_cast<Program*>(program.release()->autorelease());
}

Program::~Program() { deleteGLObjects(); }

bool Program::initWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    // This also clears buildFailed_ through reset(), so new sources get a fresh attempt after a
    // failed build.
    deleteGLObjects();
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    // Without a context the answer is true although nothing has been checked; a faulty source then
    // shows up in ensureLinked.
    return !isGLContextCurrent() || compileShaders();
}

bool Program::compileShaders() {
    // Recorded before the shaders are made: deleteGLObjects compares it, and with a stale value it
    // would not delete the one shader that did compile.
    generation_ = getGLContextGeneration();
    vertexShader_ = compileShader(GL_VERTEX_SHADER, vertexSource_);
    // Compiled even when the vertex shader failed, so one attempt logs the errors of both.
    fragmentShader_ = compileShader(GL_FRAGMENT_SHADER, fragmentSource_);
    if (vertexShader_ != 0 && fragmentShader_ != 0) return true;
    deleteGLObjects();
    // Must follow deleteGLObjects, whose reset() clears the flag; otherwise ensureLinked would
    // compile the faulty sources again on every call.
    buildFailed_ = true;
    return false;
}

bool Program::link() {
    if (!isGLContextCurrent()) return true;
    if (vertexShader_ == 0 || fragmentShader_ == 0 || !ownsLiveObjects()) {
        logAt(LogLevel::Error, kLogTag, "PROGRAM: nothing compiled to link");
        return false;
    }
    // The shaders are kept after a successful link, so link can run again; the earlier program is
    // replaced here.
    if (programName_ != 0) glDeleteProgram(programName_);
    programName_ = glCreateProgram();
    glAttachShader(programName_, vertexShader_);
    glAttachShader(programName_, fragmentShader_);
    // Bindings take effect only at the next link, so they have to come before glLinkProgram.
    glBindAttribLocation(programName_, 0, shaders::kAttributePosition);
    glBindAttribLocation(programName_, 1, shaders::kAttributeColor);
    glBindAttribLocation(programName_, 2, shaders::kAttributeTexCoord);
    glLinkProgram(programName_);
    GLint linked = GL_FALSE;
    glGetProgramiv(programName_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        logAt(LogLevel::Error, kLogTag, "PROGRAM: does not link: %s", infoLog(programName_, true).c_str());
        deleteGLObjects();
        buildFailed_ = true;
        return false;
    }
    linked_ = true;
    readUniformLocations();
    return true;
}

void Program::readUniformLocations() {
    uniformLocations_.clear();
    GLint count = 0;
    GLint longestName = 0;
    glGetProgramiv(programName_, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(programName_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longestName);
    // GL's longest length includes the terminating zero, so each name fits this one buffer, which
    // is reused and read only up to the length written.
    std::string name(static_cast<std::size_t>(longestName > 0 ? longestName : 1), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(programName_, static_cast<GLuint>(i), longestName, &length, &size, &type, &name[0]);
        std::string uniform(name.data(), static_cast<std::size_t>(length));
        // An array is listed as "name[0]"; it is set by its plain name.
        std::size_t bracket = uniform.find('[');
        if (bracket != std::string::npos) uniform.resize(bracket);
        uniformLocations_.emplace_back(uniform, glGetUniformLocation(programName_, uniform.c_str()));
    }
}

void Program::reset() {
    vertexShader_ = 0;
    fragmentShader_ = 0;
    programName_ = 0;
    linked_ = false;
    buildFailed_ = false;
    uniformLocations_.clear();
}

bool Program::ownsLiveObjects() const {
    return isGLContextCurrent() && generation_ == getGLContextGeneration();
}

// When the context is gone or replaced, the names are only forgotten: in a new context the same
// numbers may belong to other objects.
void Program::deleteGLObjects() {
    if (ownsLiveObjects()) {
        if (vertexShader_ != 0) glDeleteShader(vertexShader_);
        if (fragmentShader_ != 0) glDeleteShader(fragmentShader_);
        if (programName_ != 0) glDeleteProgram(programName_);
    }
    reset();
}

bool Program::isLinked() const { return linked_ && ownsLiveObjects(); }

bool Program::ensureLinked() {
    if (isLinked()) return true;
    if (!isGLContextCurrent()) return false;
    if (!ownsLiveObjects()) reset();  // built in a context that is gone
    // A failure counts only for the generation it happened in, as the reset above has cleared the
    // flag when the generation differs.
    if (buildFailed_) return false;
    // The shaders can already exist here, as after initWithSources without link; then only linking
    // remains.
    if (vertexShader_ == 0 || fragmentShader_ == 0) {
        if (!compileShaders()) return false;
    }
    return link();
}

// Names must match exactly as stored: an array is found as "weights", while "weights[0]" gives -1.
int Program::getUniformLocation(std::string_view name) const {
    if (!isLinked()) return -1;
    for (const auto& [uniform, location] : uniformLocations_) {
        if (uniform == name) return location;
    }
    return -1;
}

}  // namespace engine
