-- Vellumreach's main script. The core runs it once, when the resource update has
-- finished, and from then on calls the global functions below (docs/scripting.md lists
-- them with their call formats). This sample keeps what it learns in the table `game`
-- and, when the game starts, shows a welcome screen on the running scene.

local WELCOME_FONT = "font/DFPHaiBaoW12.ttf"
local WELCOME_TEXT = "Welcome to Vellumreach"
local GROUND_COLOUR = { r = 24, g = 40, b = 72, a = 255 }
local TEXT_COLOUR = { r = 255, g = 236, b = 180 }
local SCREEN_Z_ORDER = 1000  -- above whatever the boot put on the root scene

initRequire("json")  -- json.decode, for the game server's replies

game = {
  entered = false,
  waiting = 0,    -- requests showing the wait indicator
  replies = {},   -- game-server replies, as JSON text
  handlers = {},  -- "type.act" -> function(data), for the messages of a reply
  events = {},    -- { name = ..., json = ... } in arrival order
  screen = nil,   -- the welcome layer, kept so Lua keeps its class
  label = nil,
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

-- A reply is a JSON array of messages {"type": ..., "act": ..., "data": ...}; each goes to
-- the handler registered for its type and act. The core wants a boolean back.
function messageCenter(reply)
  game.replies[#game.replies + 1] = reply
  local messages, problem = json.decode(reply)
  if type(messages) ~= "table" then
    print("messageCenter: reply is not a message array: " .. tostring(problem))
    return true
  end
  for _, message in ipairs(messages) do
    local handler = type(message) == "table" and game.handlers[tostring(message.type) .. "." .. tostring(message.act)]
    if handler then handler(message.data) end
  end
  return true
end

function respondEvent(name, json)
  game.events[#game.events + 1] = { name = name, json = json }
end

-- A colour effect for a flash action: an engine.EffShader built from the sample's fragment
-- shader, with the colour of the text "r,g,b" (0-255) in its uniform u_flash. Lua does not
-- keep engine objects alive: the flash action keeps its effect, and the nodes it is put
-- on keep it while it is on. So the effect of a colour is shared while anything holds it;
-- once all have let it go it dies, its value here reads as destroyed (cast gives nil), and
-- the next flash of that colour builds a new one.
local FLASH_SHADER = "shader/colour_flash.fsh"
local FLASH_STRENGTH = 0.8  -- how far the picture goes towards the colour, 0 to 1
game.colourEffects = {}

function getColorTransformShaderEff(colourText)
  local effect = game.colourEffects[colourText]
  if engine.cast(effect, "engine.EffShader") then return effect end
  local r, g, b = string.match(colourText or "", "^%s*(%d+)%s*,%s*(%d+)%s*,%s*(%d+)%s*$")
  effect = engine.EffShader.new()
  if not effect:initGLProgramState(FLASH_SHADER) then
    print("getColorTransformShaderEff: " .. FLASH_SHADER .. " does not build")
    return nil
  end
  effect:getGLProgramState():setUniformVec4("u_flash", (tonumber(r) or 255) / 255, (tonumber(g) or 255) / 255,
                                            (tonumber(b) or 255) / 255, FLASH_STRENGTH)
  game.colourEffects[colourText] = effect
  return effect
end

-- With an effect: draw the target through it. Without: back to its own drawing. The core
-- hands both over as engine.Ref (a node Lua does not hold arrives under no class of its
-- own), so they are cast before use.
function addShaderEffForTarget(target, effect)
  local node = engine.cast(target, "engine.Node")
  if not node then return end
  node:setEffect(effect and engine.cast(effect, "engine.EffShader"))
end
