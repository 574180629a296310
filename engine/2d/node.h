// The scene-graph node: a tree of retained children with a 2D transform, opacity and
// colour, running state, actions, timers and listeners.
//
// Children are kept sorted by local z-order, equal z-orders in order of arrival; they
// are visited (and so drawn) in that order, those with a negative z-order before their
// parent. A parent retains its children. A node is running while it is in the running
// scene: onEnter/onExit run recursively, a child added to a running parent enters at
// once, and actions, timers and listeners of a node that is not running wait (paused)
// until it enters. cleanup() (also done by removal with cleanup) stops its actions,
// timers and listeners for good, recursively; a destroyed node drops them too.
//
// Transform to the parent: translate(position) * rotate * scale * translate(-anchor *
// content size); positions are in the parent's space, the anchor in fractions of the
// content size. Displayed opacity and colour: a node whose cascade flag is on passes its
// displayed values down, multiplied into its children's own (own * parent / 255).
// The flags are off for a plain node; node types that draw content switch them on.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/base/ref.h"
#include "engine/base/scheduler.h"
#include "engine/math/geometry.h"
#include "engine/math/mat4.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Node;
class ProgramState;
class Renderer;

// Behaviour a higher layer attaches to a node (such as extra shader passes). The node
// owns it and destroys it with itself; the engine itself never looks inside.
class NodeExtension {
public:
    virtual ~NodeExtension() = default;
    // Node types that can draw extra passes over themselves call this after submitting
    // their own commands, with the same transform and flags.
    virtual void drawOver(Node& node, Renderer* renderer, const Mat4& transform, uint32_t flags) = 0;
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Autoreleased.
    static Node* create();
    ~Node() override;

    // Sets up a constructed node; false means the node is unusable. Subclasses call the base.
    virtual bool init() { return true; }

    // --- children ---------------------------------------------------------------------
    // Refused (logged) for null, self, or a child that has a parent.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // The first child (in visit order) with tag / name; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Sorted by z-order, then arrival.
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    // Moves the node among its siblings (it keeps its arrival).
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZOrder_; }
    // The sort key of the node's render commands (default 0).
    void setGlobalZOrder(float globalZOrder) { globalZOrder_ = globalZOrder; }
    float getGlobalZOrder() const { return globalZOrder_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- geometry ---------------------------------------------------------------------
    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { position_ = Vec2(x, y); }
    Vec2 getPosition() const { return position_; }
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(Size size) { contentSize_ = size; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float scaleX, float scaleY) { scaleX_ = scaleX; scaleY_ = scaleY; }
    void setScaleX(float scaleX) { scaleX_ = scaleX; }
    void setScaleY(float scaleY) { scaleY_ = scaleY; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    Mat4 getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned around a rotation).
    Rect getBoundingBox() const;

    // --- opacity, colour, visibility ----------------------------------------------------
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // An invisible node and its subtree are not visited and get no scene-graph events.
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // --- running state -------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Overrides call the base (which resumes the node and enters the children).
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();
    // Pauses / resumes this node's actions, timers and listeners (not the children's).
    void pause();
    void resume();

    // --- drawing -------------------------------------------------------------------------
    // Visits the children with negative z-order, draws this node, then visits the rest.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Submits this node's own commands; transform is node to world. Default: nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    // The program state the node's own commands draw with, for node types that draw
    // textured quads; the others ignore it. Null restores the type's standard program.
    virtual void setProgramState(ProgramState*) {}

    void setExtension(std::unique_ptr<NodeExtension> extension);
    NodeExtension* getExtension() const { return extension_.get(); }

    // --- actions -------------------------------------------------------------------------
    // Starts action on this node (it waits while the node is not running); returns it.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling ----------------------------------------------------------------------
    // Per-frame call of update(dt).
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float) {}
    // Timers keyed by name on this node (see Scheduler::schedule).
    void schedule(Scheduler::Callback callback, const std::string& key, float interval = 0.f,
                  unsigned int repeat = Scheduler::kRepeatForever, float delay = 0.f);
    void scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // The main instances this node was made with (the ones the director drives).
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

protected:
    Node();

private:
    void insertChild(Node* child);
    void detachChild(std::size_t index, bool cleanup);
    std::size_t indexOfChild(const Node* child) const;

    Scheduler* scheduler_;            // the main ones; they outlive every node
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;

    Node* parent_ = nullptr;          // not retained (the parent retains this node)
    std::vector<Node*> children_;     // retained
    uint64_t arrival_ = 0;            // order of arrival at the parent
    uint64_t nextChildArrival_ = 1;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;
    int tag_ = kInvalidTag;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;

    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool visible_ = true;
    bool running_ = false;

    std::unique_ptr<NodeExtension> extension_;
};

}  // namespace engine
