// The application object a game derives from: the one instance the host drives.
//
// Constructing it registers it as the instance (Application::getInstance); a second
// live instance is refused with a log line and stays unregistered. The host calls
// initGLContextAttributes before it creates a view, onLaunch once the view exists, and
// the background/foreground hooks as the platform reports them. The application owns
// no loop: the host runs the frame loop through the director.
#pragma once

namespace engine {

class Application {
public:
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // False when the launch failed; the host then quits.
    virtual bool onLaunch() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    // Sets View::setGLContextAttributes; the default keeps the engine's defaults.
    virtual void initGLContextAttributes() {}
};

}  // namespace engine
