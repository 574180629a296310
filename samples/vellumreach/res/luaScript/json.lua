-- A JSON reader for the game's scripts, which get every game-server reply as JSON text
-- (messageCenter) and the core has no decoder for them. Loaded with initRequire("json");
-- it defines the global table `json`:
--   json.decode(text) -> value, or nil and a message saying what is wrong and where.
-- Objects become tables with string keys, arrays tables indexed from 1, null the value
-- json.null (so arrays keep their length), numbers Lua numbers. Strings may hold \uXXXX
-- escapes, surrogate pairs included; they come out as UTF-8.

json = json or {}
json.null = json.null or setmetatable({}, { __tostring = function() return "null" end })

local escapes = { ['"'] = '"', ["\\"] = "\\", ["/"] = "/", b = "\b", f = "\f", n = "\n", r = "\r", t = "\t" }

local function utf8(code)
  if code < 0x80 then return string.char(code) end
  if code < 0x800 then return string.char(0xC0 + math.floor(code / 0x40), 0x80 + code % 0x40) end
  if code < 0x10000 then
    return string.char(0xE0 + math.floor(code / 0x1000), 0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
  end
  return string.char(0xF0 + math.floor(code / 0x40000), 0x80 + math.floor(code / 0x1000) % 0x40,
                     0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
end

-- Each reader takes the text and the position of the value's first character and returns
-- the value and the position after it; it raises { at = position, what = message } on bad
-- input, which decode turns into its nil, message result.
local readValue

local function fail(at, what) error({ at = at, what = what }, 0) end

local function skipSpace(text, at)
  return text:find("[^ \t\r\n]", at) or #text + 1
end

local function readString(text, at)
  local parts, i = {}, at + 1
  while true do
    local stop = text:find('["\\%c]', i)
    if not stop then fail(at, "unterminated string") end
    parts[#parts + 1] = text:sub(i, stop - 1)
    local c = text:sub(stop, stop)
    if c == '"' then return table.concat(parts), stop + 1 end
    if c ~= "\\" then fail(stop, "control character in string") end
    local e = text:sub(stop + 1, stop + 1)
    if escapes[e] then
      parts[#parts + 1], i = escapes[e], stop + 2
    elseif e == "u" then
      local code = tonumber(text:sub(stop + 2, stop + 5):match("^%x%x%x%x$") or "", 16)
      if not code then fail(stop, "bad \\u escape") end
      i = stop + 6
      local low = code >= 0xD800 and code < 0xDC00 and text:sub(i, i + 1) == "\\u"
                  and tonumber(text:sub(i + 2, i + 5):match("^%x%x%x%x$") or "", 16)
      if low and low >= 0xDC00 and low < 0xE000 then
        code, i = 0x10000 + (code - 0xD800) * 0x400 + (low - 0xDC00), i + 6
      end
      parts[#parts + 1] = utf8(code)
    else
      fail(stop, "bad escape")
    end
  end
end

local function readNumber(text, at)
  local number = text:match("^-?%d+%.?%d*[eE]?[-+]?%d*", at)
  local value = number and tonumber(number)
  if not value then fail(at, "bad number") end
  return value, at + #number
end

-- Reads the elements of an array or the members of an object, from after its opening
-- bracket; readElement(at) reads one and returns the position after it.
local function readList(text, at, close, readElement)
  at = skipSpace(text, at)
  if text:sub(at, at) == close then return at + 1 end
  while true do
    at = skipSpace(text, readElement(skipSpace(text, at)))
    local c = text:sub(at, at)
    if c == close then return at + 1 end
    if c ~= "," then fail(at, "expected ',' or '" .. close .. "'") end
    at = at + 1
  end
end

local function readArray(text, at)
  local array = {}
  local after = readList(text, at + 1, "]", function(i)
    local value, next = readValue(text, i)
    array[#array + 1] = value
    return next
  end)
  return array, after
end

local function readObject(text, at)
  local object = {}
  local after = readList(text, at + 1, "}", function(i)
    if text:sub(i, i) ~= '"' then fail(i, "expected a member name") end
    local key, next = readString(text, i)
    next = skipSpace(text, next)
    if text:sub(next, next) ~= ":" then fail(next, "expected ':'") end
    object[key], next = readValue(text, skipSpace(text, next + 1))
    return next
  end)
  return object, after
end

local literals = { ["true"] = true, ["false"] = false, null = json.null }

readValue = function(text, at)
  local c = text:sub(at, at)
  if c == "{" then return readObject(text, at) end
  if c == "[" then return readArray(text, at) end
  if c == '"' then return readString(text, at) end
  if c == "-" or c:match("%d") then return readNumber(text, at) end
  for word, value in pairs(literals) do
    if text:sub(at, at + #word - 1) == word then return value, at + #word end
  end
  fail(at, c == "" and "unexpected end" or "unexpected '" .. c .. "'")
end

function json.decode(text)
  if type(text) ~= "string" then return nil, "not a text" end
  local ok, value, after = pcall(readValue, text, skipSpace(text, 1))
  if ok and skipSpace(text, after) <= #text then
    ok, value = false, { at = skipSpace(text, after), what = "text after the value" }
  end
  if ok then return value end
  if type(value) ~= "table" then error(value, 0) end
  return nil, value.what .. " at character " .. value.at
end
