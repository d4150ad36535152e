-- Drives headless Ardour (ardour7-lua) through a list of commands given as arguments, in order, and prints
-- what the tests read back as lines starting with "vexa ". Commands:
--   create DIR NAME CHANNELS   a new 48 kHz session with one track "track", wired to the master bus: "stereo"
--                              (two inputs and outputs), or "mono" (one input, Strict I/O, and the panner
--                              bypassed: the plug-ins' one channel reaches the master's left unchanged)
--   open DIR NAME              load a saved session
--   insert KIND [VST3-UID]     put the plug-in (lv2, lv2-mono or vst3) first on the track
--   set NAME PLAIN NORMALISED  set a parameter by its host name: LV2 ports take plain units, VST3 parameters
--                              normalised ones
--   params                     print every parameter as the host sees it: "vexa param ID VALUE"
--   preset LABEL               load the plug-in preset the host lists under LABEL
--   enable yes|no              the host's own on/off (bypass) button of the insert, as the mixer's LED sets it
--   enabled                    print whether the host shows the insert on: "vexa enabled 0|1"
--   cycles N                   let the engine run N process cycles
--   latency N                  wait until the host compensates N samples for the plug-in and the track
--   export FOLDER NAME         export the session range to FOLDER/NAME.wav (preset "vexa float")
--   save                       save the session
--   close                      close the session (every reference to its objects dropped first)

local session_dir, session_name
local insert_kind, insert = nil, nil

-- The timeout is in milliseconds: a short one returns before the engine has run the cycles.
local function cycles (n)
  if n > 0 then
    assert (ARDOUR.LuaAPI.wait_for_process_callback (n, 10000 + 100 * n), "the engine stopped")
  end
end

local function track ()
  local t = Session:route_by_name ("track")
  assert (not t:isnil (), "no track")
  return t
end

-- The plug-in's parameters as the host keeps them: (host name, index among the control ports). The LV2's are
-- its control input ports, the VST3's its parameters.
local function each_parameter (visit)
  assert (insert, "no plug-in inserted")
  local plug = insert:to_insert ():plugin (0)
  local n = 0
  for j = 0, plug:parameter_count () - 1 do
    if plug:parameter_is_control (j) then
      if insert_kind == "vst3" or plug:parameter_is_input (j) then
        visit (plug:parameter_label (j), n)
      end
      n = n + 1
    end
  end
end

local commands = {}

function commands.create (dir, name, channels)
  session_dir, session_name = dir, name
  assert (create_session (dir, name, 48000), "cannot create the session")
  local n = channels == "mono" and 1 or 2
  local tl = Session:new_audio_track (n, n, nil, 1, "track", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, false)
  local t = tl:front ()
  if n == 1 then
    t:set_strict_io (true)
    assert (t:strict_io (), "no Strict I/O")
    -- Ardour gives the track as many outputs as the master has and pans the mono signal onto them (3 dB down at
    -- the centre); bypassed, the panner passes the track's one channel to its first output unchanged.
    t:panner_shell ():set_bypassed (true)
  end
  -- Ardour wires new tracks in a background thread: a session saved at once could keep them unconnected.
  local master = Session:master_out ()
  for c = 0, n - 1 do
    t:output ():audio (c):connect (master:input ():audio (c):name ())
  end
  cycles (4)
  for c = 0, n - 1 do
    assert (t:output ():audio (c):connected_to (master:input ():audio (c):name ()), "track output not wired")
  end
  -- A mono track still gets as many outputs as the master, and Ardour may wire the second one too, in its own
  -- time: unwired here, so that only the first reaches the master, every time.
  if n == 1 then
    cycles (8)
    for c = 1, t:n_outputs ():n_audio () - 1 do
      t:output ():audio (c):disconnect_all ()
    end
    cycles (4)
    for c = 1, t:n_outputs ():n_audio () - 1 do
      assert (not t:output ():audio (c):connected (), "a second output still wired")
    end
  end
  print ("vexa created " .. n)
end

function commands.open (dir, name)
  session_dir, session_name = dir, name
  assert (load_session (dir, name), "cannot load the session")
  -- A reopened session keeps its inserts: find ours.
  local t = track ()
  local i = 0
  while true do
    local p = t:nth_plugin (i)
    if p:isnil () then break end
    local kind = p:to_insert ():type () == ARDOUR.PluginType.LV2 and "lv2" or "vst3"
    insert, insert_kind = p, kind
    i = i + 1
  end
  print ("vexa opened")
end

local lv2_uris = { lv2 = "urn:zylar:vexa", ["lv2-mono"] = "urn:zylar:vexa-mono" }

function commands.insert (kind, uid)
  local p = lv2_uris[kind] and ARDOUR.LuaAPI.new_plugin (Session, lv2_uris[kind], ARDOUR.PluginType.LV2, "")
                            or ARDOUR.LuaAPI.new_plugin (Session, uid, ARDOUR.PluginType.VST3, "")
  assert (not p:isnil (), "the host cannot create the plug-in")
  assert (track ():add_processor_by_index (p, 0, nil, true) == 0, "the host cannot insert the plug-in")
  insert, insert_kind = p, lv2_uris[kind] and "lv2" or "vst3"
  cycles (4)
  print ("vexa inserted " .. kind)
end

function commands.set (name, plain, normalised)
  local done = false
  each_parameter (function (label, index)
    if string.lower (label) == string.lower (name) then
      ARDOUR.LuaAPI.set_processor_param (insert, index, tonumber (insert_kind == "lv2" and plain or normalised))
      done = true
    end
  end)
  assert (done, "no parameter " .. name)
end

function commands.params ()
  each_parameter (function (label, index)
    print ("vexa param " .. label .. " " .. string.format ("%.6f", ARDOUR.LuaAPI.get_processor_param (insert, index)))
  end)
end

function commands.preset (label)
  local plug = insert:to_insert ():plugin (0)
  local record = plug:preset_by_label (label)
  assert (record, "the host lists no preset " .. label)
  assert (plug:load_preset (record), "the host could not load preset " .. label)
  print ("vexa preset " .. label)
end

function commands.enable (yes)
  insert:to_insert ():enable (yes == "yes")
  print ("vexa enable " .. yes)
end

function commands.enabled ()
  print ("vexa enabled " .. (insert:to_insert ():enabled () and "1" or "0"))
end

function commands.cycles (n)
  cycles (tonumber (n))
end

-- Ardour takes a new plug-in latency into its compensation some cycles after the plug-in reports it, in a
-- thread of its own; an export that starts before that comes out shifted. Wait (up to 30 s) until the insert
-- and the track both carry the latency, then a few cycles more for the ports' latencies that follow from it.
function commands.latency (n)
  local want = tonumber (n)
  local pi, t = insert:to_insert (), track ()
  local function seen () return pi:signal_latency (), t:signal_latency (), Session:worst_route_latency () end
  local deadline = ARDOUR.LuaAPI.monotonic_time () + 30000000
  while ARDOUR.LuaAPI.monotonic_time () < deadline do
    local plugin, route, worst = seen ()
    if plugin == want and route == want and worst == want then break end
    cycles (1)
  end
  local plugin, route, worst = seen ()
  assert (plugin == want and route == want and worst == want,
          string.format ("the host compensates %d (insert), %d (track), %d (session) samples, not %d",
                         plugin, route, worst, want))
  cycles (8)
  print ("vexa latency " .. want)
end

function commands.export (folder, name)
  local ex = Session:simple_export ()
  assert (ex:set_preset ("7c1e0d3a-0000-4000-8000-00000000f10b"), "no export preset 'vexa float'")
  ex:set_folder (folder)
  ex:set_name (name)
  assert (ex:check_outputs (), "nothing to export")
  assert (ex:run_export (), "export failed")
  -- The engine thread is still tearing the export down when run_export returns; give it time before the
  -- export object goes (freeing both at once is where Ardour 7.3 sometimes crashes).
  cycles (8)
  ex = nil
  collectgarbage ()
  print ("vexa exported " .. folder .. "/" .. name)
end

function commands.save ()
  Session:save_state ("", false, false, false, false, false)
  print ("vexa saved")
end

function commands.close ()
  -- Lua references to routes or processors that outlive the session are freed after it, in its destructor's
  -- wake (Ardour then reads freed memory): drop them first.
  insert = nil
  collectgarbage ()
  close_session ()
  print ("vexa closed")
end

local arity = { create = 3, open = 2, insert = 1, set = 3, params = 0, preset = 1, enable = 1, enabled = 0,
                cycles = 1, latency = 1, export = 2, save = 0, close = 0 }
local i = 1
while i <= #arg do
  local name = arg[i]
  local run = commands[name]
  assert (run, "unknown command " .. tostring (name))
  local n = arity[name]
  if name == "insert" and arg[i + 1] == "vst3" then n = 2 end
  run (table.unpack (arg, i + 1, i + n))
  i = i + 1 + n
end
print ("vexa done")
