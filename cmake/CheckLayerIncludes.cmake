# Fails when a source under SOURCE_DIR/src includes a layer or a room it may not include.
#
# Each layer includes only itself and the layers below it: engine -> dialogs -> dos ->
# screen -> platform services -> common, and everyone includes common/. Of the stand-in
# machine the program's layers see only the services. Inside the machine: host ->
# services -> machine -> dosfs (DOS over the host). The host builds the machine, so it
# includes machine/, but it reaches DOS over the host only through the services or a hook
# it is given at start. A services header includes only common/ and services headers, so
# that no layer above sees a type of the rooms beneath. The services' type headers
# (platform/services/*Types.h: DOS codes and records, the screen's size and cells) include
# only common/, and they are the one part of the services that machine/ and dosfs/
# include: those rooms fill what the services hand out.
#
# An include is judged by the file it names, not by its spelling: a quoted name is looked
# for beside the including file first, as the compiler looks for it, so that
# "../dialogs/Window.h" counts as dialogs/. src/main.cpp joins the program to the host and
# is above every layer.
#
# Every library compiles against src/ as a whole, so this check is the only thing that
# keeps a layer out of a room it does not link: besides the rooms above it, a layer may name
# no file of src/ that lies in no room (src/main.cpp, a stray header beside it) and no file
# outside src/ by a relative path (the tests' own headers).

cmake_minimum_required(VERSION 3.25)
set(src ${SOURCE_DIR}/src)

# The room of a path under src/: a layer, a room of the machine, or the services' type
# headers, told apart from the rest of the services; empty for anything else.
function(room_of rel out)
  if(rel MATCHES "^platform/services/[^/]*Types\\.h$")
    set(room types)
  elseif(rel MATCHES "^platform/(services|machine|dosfs|host)/")
    set(room ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^(common|screen|dos|dialogs|engine)/")
    set(room ${CMAKE_MATCH_1})
  else()
    set(room "")
  endif()
  set(${out} "${room}" PARENT_SCOPE)
endfunction()

# What each room may include. A services header is held to less than a services source.
set(below_common common)
set(below_types common types)
set(below_screen common types services screen)
set(below_dos ${below_screen} dos)
set(below_dialogs ${below_dos} dialogs)
set(below_engine ${below_dialogs} engine)
set(below_services_header common types services)
set(below_services common types services machine dosfs)
set(below_machine common types machine dosfs)
set(below_dosfs common types dosfs)
set(below_host common types services machine host)

# The rooms of a list as the message names them.
function(spell_rooms rooms out)
  set(spelt "")
  foreach(room ${rooms})
    if(room STREQUAL "types")
      # All of the services hold their type headers too.
      if(NOT "services" IN_LIST rooms)
        list(APPEND spelt "platform/services/*Types.h")
      endif()
    elseif(room MATCHES "^(services|machine|dosfs|host)$")
      list(APPEND spelt "platform/${room}/")
    else()
      list(APPEND spelt "${room}/")
    endif()
  endforeach()
  list(JOIN spelt ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# An include directive however it is spelt: spaces around the #, quotes or angle brackets.
set(include_of "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
set(failed "")
file(GLOB_RECURSE files ${src}/*.h ${src}/*.cpp)
foreach(file ${files})
  file(RELATIVE_PATH rel ${src} ${file})
  room_of(${rel} room)
  if(room STREQUAL "")
    continue()
  endif()
  set(rule ${room})
  if(room STREQUAL "services" AND rel MATCHES "\\.h$")
    set(rule services_header)
  endif()
  get_filename_component(here ${file} DIRECTORY)
  file(STRINGS ${file} hits REGEX "${include_of}")
  foreach(hit ${hits})
    string(REGEX MATCH "${include_of}" ignored "${hit}")
    set(quote ${CMAKE_MATCH_1})
    set(named ${CMAKE_MATCH_2})
    get_filename_component(target ${named} ABSOLUTE BASE_DIR ${here})
    if(NOT (quote STREQUAL "\"" AND EXISTS ${target}))
      get_filename_component(target ${named} ABSOLUTE BASE_DIR ${src})
    endif()
    file(RELATIVE_PATH target_rel ${src} ${target})
    room_of(${target_rel} target_room)
    if(target_room STREQUAL "")
      # A system header, or a name that is no file here, is the compiler's to find.
      if(NOT EXISTS ${target} OR IS_DIRECTORY ${target})
        continue()
      endif()
      if(target_rel MATCHES "^\\.\\./")
        set(where "a file outside src/")
      else()
        set(where "src/${target_rel}, which is in no room")
      endif()
      set(failed "${failed}\n  src/${rel}: ${hit} (names ${where})")
      continue()
    endif()
    if(target_room IN_LIST below_${rule})
      continue()
    endif()
    if(rule STREQUAL "services_header")
      set(who "a services header")
    elseif(rule STREQUAL "types")
      set(who "a services type header")
    else()
      spell_rooms(${room} who)
    endif()
    spell_rooms("${below_${rule}}" allowed)
    set(failed "${failed}\n  src/${rel}: ${hit} (${who} includes only ${allowed})")
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "Includes across the layers:${failed}")
endif()
