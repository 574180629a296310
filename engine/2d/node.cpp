/*
 * Keeps a tree of nodes sorted for drawing, works out transforms and displayed colours on demand,
 * and hands actions, timers and listeners to three shared managers with the node as their target.
 * Nothing derived is cached: the geometry and colour getters climb through parent_ on each call,
 * while visit goes down the tree and passes the accumulated transform along. running_ ties the
 * parts together, deciding whether a new child enters at once and whether new actions and timers
 * start paused. Enter, exit and cleanup can run code that alters the tree, so those walks use
 * retained copies or look the child up again.
 */
#include "engine/2d/node.h"

#include <algorithm>
#include <cmath>
#include "engine/2d/action_manager.h"
#include "engine/2d/actions/action.h"
#include "engine/base/event_dispatcher.h"
#include "engine/base/log.h"
#include "engine/base/scheduler.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.f;

// Integer division rounds down: 200 * 128 / 255 gives 100. A factor of 255 leaves the other value
// unchanged, and the product is at most 65025, so it cannot overflow.
uint8_t multiplyChannel(uint8_t own, uint8_t parent) { return uint8_t(unsigned(own) * parent / 255u); }

}  // namespace

Node::Node()
    : scheduler_(getMainScheduler()),
      actionManager_(getMainActionManager()),
      eventDispatcher_(getMainEventDispatcher()) {}

Node* Node::create() {
    std::unique_ptr<Node> node(new Node());
    // A node that fails here is deleted by the unique_ptr, having never reached the release pool.
    if (!node->init()) return nullptr;
    node->autorelease();
    return node.release();
}

Node::~Node() {
    // A node can die without cleanup (removed with cleanup off): drop what refers to it.
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAllForTarget(this);
    eventDispatcher_->removeListenersForNode(this);
    // Children held elsewhere survive this loop, so parent_ is cleared first; otherwise they would
    // keep a pointer to a destroyed parent.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- children --------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this || child->parent_) {
        logAt(LogLevel::Error, kDefaultLogTag, "NODE: addChild refused (null, the node itself, or it has a parent)");
        return;
    }
    // This reference is given back by detachChild or by the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // The counter only grows, so two siblings never tie in insertChild's comparison.
    child->arrival_ = nextChildArrival_++;
    insertChild(child);
    // Entering comes last because onEnter may run code that expects the child to be linked and
    // sorted already.
    if (running_) child->onEnter();
}

// Needs the z-order and arrival set, the child absent from the list and the rest sorted. It lands
// before the first sibling that sorts after it: with z-orders 0, 0, 5 in place, a newcomer at 0
// goes to index 2.
void Node::insertChild(Node* child) {
    auto position = std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_ : a->arrival_ < b->arrival_;
    });
    children_.insert(position, child);
}

// Returns children_.size() when the child is not found; callers use that as "not mine".
std::size_t Node::indexOfChild(const Node* child) const {
    return std::size_t(std::find(children_.begin(), children_.end(), child) - children_.begin());
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// The child exits and is cleaned up while still linked, so its callbacks can still reach the
// parent. Only then is it unlinked and released.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    // Exit and clean-up run user code, which may change children_: find the child again.
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    const std::size_t now = indexOfChild(child);
    // A nested removal has already given back the parent's reference; going on would release it
    // twice.
    if (now == children_.size() || child->parent_ != this) return;  // removed meanwhile
    children_.erase(children_.begin() + std::ptrdiff_t(now));
    // Cleared before release, which may destroy the child.
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // Null or another node's child is not in the list, so the call does nothing.
    const std::size_t index = indexOfChild(child);
    if (index < children_.size()) detachChild(index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    // The parent's reference may be the last one, so this node can be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::setLocalZOrder(int localZOrder) {
    if (localZOrder_ == localZOrder) return;
    localZOrder_ = localZOrder;
    if (!parent_) return;
    std::vector<Node*>& siblings = parent_->children_;
    // The node is certainly in the list, since parent_ is set only while the parent holds it. It
    // is taken out and reinserted to keep the order visit relies on. As the arrival stays, the
    // first of three equal siblings, moved to another z-order and back, is first again.
    siblings.erase(siblings.begin() + std::ptrdiff_t(parent_->indexOfChild(this)));
    parent_->insertChild(this);
}

// --- geometry --------------------------------------------------------------------------

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

// Factors apply to a point from right to left, so scale and rotation turn about the anchor. With
// position (100, 50), size 40 x 20, anchor (0.5, 0.5), scale 2 and no rotation, the corner (40,
// 20) becomes (20, 10), then (40, 20), then (140, 70). The angle is negated because rotation_
// counts clockwise.
Mat4 Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Mat4 transform = Mat4::translation(position_.x, position_.y);
    if (rotation_ != 0.f) transform = transform * Mat4::rotationZ(-rotation_ * kRadiansPerDegree);
    return transform * Mat4::scaling(scaleX_, scaleY_) * Mat4::translation(-anchor.x, -anchor.y);
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 transform = getNodeToParentTransform();
    // Each ancestor multiplies on the left, because its transform applies after those below it.
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        transform = ancestor->getNodeToParentTransform() * transform;
    return transform;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().transformPoint(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().transformPoint(nodePoint); }

// All four corners are needed because a rotation or negative scale can make any of them the
// extreme one. A 100 x 50 node at the origin with anchor (0, 0), turned 90 degrees, gives the
// rectangle (0, -100, 50, 100).
Rect Node::getBoundingBox() const {
    const Mat4 transform = getNodeToParentTransform();
    const Vec2 corners[] = {transform.transformPoint(Vec2(0, 0)),
                            transform.transformPoint(Vec2(contentSize_.width, 0)),
                            transform.transformPoint(Vec2(0, contentSize_.height)),
                            transform.transformPoint(Vec2(contentSize_.width, contentSize_.height))};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = Vec2(std::min(low.x, corner.x), std::min(low.y, corner.y));
        high = Vec2(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// --- opacity and colour ----------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not this node's own, and the climb stops at the first parent with
    // it off. An opacity of 200 under a displayed 128 shows as 100.
    if (parent_ && parent_->cascadeOpacity_) return multiplyChannel(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B parent = parent_->getDisplayedColor();
    return Color3B{multiplyChannel(color_.r, parent.r), multiplyChannel(color_.g, parent.g),
                   multiplyChannel(color_.b, parent.b)};
}

// --- running state ---------------------------------------------------------------------

void Node::onEnter() {
    // Set before anything else so that actions and timers started while the children enter are not
    // left paused, and children added meanwhile enter through addChild. The loop below then skips
    // those already running or no longer here.
    running_ = true;
    resume();
    // A copy: an entering child may add or remove its siblings.
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

// Children exit first, while this node still counts as running. Pausing afterwards also catches
// whatever their exit code started on this node.
void Node::onExit() {
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : children)
        if (child->parent_ == this && child->running_) child->onExit();
    pause();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher_->removeListenersForNode(this);
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    // There is no parent check here, so a child detached midway is still cleaned up. The children
    // stay attached and running_ is untouched.
    for (const RefPtr<Node>& child : children) child->cleanup();
}

// Leaves running_ alone, so a node paused by hand still counts as running.
void Node::pause() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    eventDispatcher_->pauseListenersForNode(this);
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    eventDispatcher_->resumeListenersForNode(this);
}

// --- drawing ---------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    // Both loops share the index, and the sort order makes the split work: with z-orders -2, -1,
    // 0, 3, two children are visited, this node draws, then the other two follow. The size is read
    // again at each step.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, transform, parentFlags);
    draw(renderer, transform, parentFlags);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, parentFlags);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::setExtension(std::unique_ptr<NodeExtension> extension) { extension_ = std::move(extension); }

// --- actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    // The last argument holds the action paused while the node is not running; resume() in onEnter
    // lets it go.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) { actionManager_->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const { return actionManager_->getRunningActionCount(this); }

// --- scheduling ------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The lambda keeps a plain pointer to the node, which is why the destructor must unschedule
    // everything for this target.
    scheduler_->scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(Scheduler::Callback callback, const std::string& key, float interval, unsigned int repeat,
                    float delay) {
    // The node and the key together identify the timer; unschedule and isScheduled pass the same
    // pair.
    scheduler_->schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key) {
    scheduler_->scheduleOnce(this, key, std::move(callback), delay, !running_);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(this, key); }

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

}  // namespace engine
