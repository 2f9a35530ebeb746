# Fails when a source of the program's layers (common, screen, dos, dialogs, engine)
# includes a room of the stand-in machine other than its services, or when a room of the
# machine includes one above it (host -> services -> machine -> DOS over the host).
set(failed "")
# An include directive however it is spelt: spaces around the #, quotes or angle brackets,
# and any folders ahead of the room's own (src/, ../), so that a relative path is caught too.
set(include_of "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?")
function(check_dirs dirs pattern why)
  foreach(dir ${dirs})
    file(GLOB_RECURSE files ${SOURCE_DIR}/src/${dir}/*.h ${SOURCE_DIR}/src/${dir}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${file} hits REGEX "${pattern}")
      foreach(hit ${hits})
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        set(failed "${failed}\n  ${rel}: ${hit} (${why})")
      endforeach()
    endforeach()
  endforeach()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()
check_dirs("common;screen;dos;dialogs;engine" "${include_of}platform/(machine|dosfs|host)/"
           "only platform/services/ may be included here")
# Inside the machine each room includes only the rooms below it: host, services, machine,
# DOS over the host.
check_dirs("platform/machine" "${include_of}(platform/)?(host|services)/"
           "the machine's core never includes the host or the services")
check_dirs("platform/dosfs" "${include_of}(platform/)?(host|machine|services)/"
           "DOS over the host includes only its own room")
if(failed)
  message(FATAL_ERROR "Includes across the layers:${failed}")
endif()
