-- Vellumreach's main script. The core runs it once, when the resource update has
-- finished, and from then on calls the global functions below (docs/scripting.md lists
-- them with their call formats). This sample keeps what it learns in the table `game`
-- and, when the game starts, shows a welcome screen on the running scene.

local WELCOME_FONT = "font/DFPHaiBaoW12.ttf"
local WELCOME_TEXT = "Welcome to Vellumreach"
local GROUND_COLOUR = { r = 24, g = 40, b = 72, a = 255 }
local TEXT_COLOUR = { r = 255, g = 236, b = 180 }
local SCREEN_Z_ORDER = 1000  -- above whatever the boot put on the root scene

game = {
  entered = false,
  waiting = 0,    -- requests showing the wait indicator
  replies = {},   -- game-server replies, as JSON text
  events = {},    -- { name = ..., json = ... } in arrival order
  screen = nil,   -- the welcome layer, kept so Lua keeps its class
  label = nil,
  tinted = {},    -- node -> its colour before an effect tinted it
}

-- Also the message handler while a script file runs: it reports the error with its
-- traceback (print writes to the engine's log).
function __G__TRACKBACK__(message)
  local report = debug.traceback(tostring(message), 2)
  print("[LUA ERROR] " .. report)
  return report
end

function enterGameLua()
  local scene = engine.Director:getRunningScene()
  if not scene then
    print("enterGameLua: no running scene")
    return
  end
  local size = engine.Director:getWinSize()
  local screen = engine.LayerColor.create(GROUND_COLOUR)
  local label = engine.TrueTypeLabel.create(WELCOME_TEXT, WELCOME_FONT, 40)
  label:setColor(TEXT_COLOUR)
  label:setPosition(size.width / 2, size.height / 2)
  screen:addChild(label)
  -- News come with the resource update (luaScript/news.lua is published by the server,
  -- not packaged); without an update there are none.
  initRequire("news")
  if serverNews then
    local news = engine.TrueTypeLabel.create(serverNews, WELCOME_FONT, 24)
    news:setColor(TEXT_COLOUR)
    news:setPosition(size.width / 2, size.height / 2 - 60)
    screen:addChild(news)
    game.news = news
  end
  scene:addChild(screen, SCREEN_Z_ORDER)
  game.screen, game.label, game.entered = screen, label, true
end

function addLoad(show)
  game.waiting = game.waiting + 1
end

function removeMe(show)
  game.waiting = math.max(0, game.waiting - 1)
end

function messageCenter(reply)
  game.replies[#game.replies + 1] = reply
  return true
end

function respondEvent(name, json)
  game.events[#game.events + 1] = { name = name, json = json }
end

-- A colour effect for a flash action. The colour text is "r,g,b" (0-255). The sample keeps
-- it simple: the effect is a node carrying the colour, and putting it on a target tints
-- the target with it (a game would build an engine.EffShader from a fragment shader).
function getColorTransformShaderEff(colourText)
  local r, g, b = string.match(colourText or "", "^%s*(%d+)%s*,%s*(%d+)%s*,%s*(%d+)%s*$")
  local effect = engine.Node.create()
  effect:setColor({ r = tonumber(r) or 255, g = tonumber(g) or 255, b = tonumber(b) or 255 })
  return effect
end

-- With an effect: put it on the target. Without: take any effect off.
function addShaderEffForTarget(target, effect)
  if not engine.isKindOf(target, "Node") then return end
  if effect and engine.isKindOf(effect, "Node") then
    if not game.tinted[target] then game.tinted[target] = target:getColor() end
    target:setColor(effect:getColor())
  elseif game.tinted[target] then
    target:setColor(game.tinted[target])
    game.tinted[target] = nil
  end
end
