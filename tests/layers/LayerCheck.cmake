# The layer check against one-file trees, a case each: a climbing include of every kind
# fails it and names the file; the includes each room may make pass; and the real tree
# passes. CHECK is the check script, SOURCE_DIR the real tree, WORK a scratch folder.
cmake_minimum_required(VERSION 3.25)

# including file | its include | whether the check lets it through
set(cases
  # Up the program's layers.
  [[common/Strings.h|#include "screen/Display.h"|fails]]
  [[common/Strings.h|#include "platform/services/Bios.h"|fails]]
  [[screen/Display.cpp|#include "dialogs/Window.h"|fails]]
  [[screen/Display.cpp|#include "dos/DosErrors.h"|fails]]
  [[dos/DirScan.cpp|#include "dialogs/Window.h"|fails]]
  [[dos/DirScan.cpp|#include "engine/Reformatter.h"|fails]]
  [[dialogs/Window.cpp|#include "engine/ProgramRun.h"|fails]]
  # From a program layer past the services into the machine.
  [[engine/BlockFilter.cpp|#include "platform/machine/Machine.h"|fails]]
  [[dialogs/Window.cpp|#include "platform/dosfs/DosState.h"|fails]]
  [[screen/Keys.cpp|#include "platform/host/Signals.h"|fails]]
  # Up the machine's rooms, and out of them into the program's layers.
  [[platform/services/Dos.h|#include "platform/dosfs/DosState.h"|fails]]
  [[platform/services/Bios.h|#include "platform/machine/Machine.h"|fails]]
  [[platform/services/DosTypes.h|#include "platform/services/Dos.h"|fails]]
  [[platform/services/Dos.cpp|#include "platform/host/Host.h"|fails]]
  [[platform/services/Bios.cpp|#include "screen/Display.h"|fails]]
  [[platform/machine/Heap.cpp|#include "platform/services/Bios.h"|fails]]
  [[platform/machine/Heap.cpp|#include "platform/host/Host.h"|fails]]
  [[platform/dosfs/DosCalls.cpp|#include "platform/machine/Machine.h"|fails]]
  [[platform/dosfs/DosCalls.cpp|#include "platform/services/Dos.h"|fails]]
  [[platform/dosfs/DosCalls.cpp|#include "platform/host/Signals.h"|fails]]
  [[platform/host/Signals.cpp|#include "platform/dosfs/UncommittedFile.h"|fails]]
  [[platform/host/Host.cpp|#include "engine/ProgramRun.h"|fails]]
  # However it is spelt.
  [[screen/Display.cpp|#include "../dialogs/Window.h"|fails]]
  [[platform/dosfs/DosCalls.cpp|  #  include <platform/machine/Machine.h>|fails]]
  # Every library sees all of src/: a file in no room, or one outside src/, is refused too.
  [[engine/BlockFilter.cpp|#include "../main.cpp"|fails]]
  [[screen/Display.cpp|#include "../Stray.h"|fails]]
  [[platform/machine/Heap.cpp|#include <platform/Stray.h>|fails]]
  [[dialogs/Window.cpp|#include "../../tests/support/Cases.h"|fails]]
  # What each room may include.
  [[engine/BlockFilter.cpp|#include "dos/DirScan.h"|passes]]
  [[screen/Display.cpp|#include "platform/services/Bios.h"|passes]]
  [[screen/Display.cpp|#include "Frames.h"|passes]]
  [[platform/services/Dos.h|#include "platform/services/DosTypes.h"|passes]]
  [[platform/services/Dos.cpp|#include "platform/dosfs/DosState.h"|passes]]
  [[platform/machine/Machine.h|#include "platform/dosfs/DosState.h"|passes]]
  [[platform/dosfs/DosState.h|#include "platform/services/DosTypes.h"|passes]]
  [[platform/host/Host.cpp|#include "platform/machine/Machine.h"|passes]]
  [[platform/host/Host.cpp|#include "platform/services/RunOutputs.h"|passes]]
)

# Runs the check on root; sets rc and out in the caller.
function(run_check root)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P ${CHECK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(rc ${code} PARENT_SCOPE)
  set(out "${text}" PARENT_SCOPE)
endfunction()

set(wrong "")
set(number 0)
foreach(case ${cases})
  math(EXPR number "${number} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 includer)
  list(GET fields 1 directive)
  list(GET fields 2 verdict)
  # The included file exists too, where the compiler would find it.
  set(src ${WORK}/case${number}/src)
  file(REMOVE_RECURSE ${WORK}/case${number})
  string(REGEX MATCH "[<\"]([^>\"]*)[>\"]" ignored "${directive}")
  set(named ${CMAKE_MATCH_1})
  get_filename_component(includer_dir ${src}/${includer} DIRECTORY)
  # A bare quoted name is a header beside the including file.
  if(named MATCHES "^\\." OR (directive MATCHES "\"" AND NOT named MATCHES "/"))
    get_filename_component(included ${named} ABSOLUTE BASE_DIR ${includer_dir})
  else()
    set(included ${src}/${named})
  endif()
  file(WRITE ${included} "#pragma once\n")
  file(WRITE ${src}/${includer} "${directive}\n")
  run_check(${WORK}/case${number})
  if(verdict STREQUAL "fails")
    string(FIND "${out}" "src/${includer}: ${directive}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      string(APPEND wrong "\n  ${includer}: ${directive} was let through or not named:\n${out}")
    endif()
  elseif(NOT rc EQUAL 0)
    string(APPEND wrong "\n  ${includer}: ${directive} was refused:\n${out}")
  endif()
endforeach()

run_check(${SOURCE_DIR})
if(NOT rc EQUAL 0)
  string(APPEND wrong "\n  the real tree was refused:\n${out}")
endif()
if(wrong)
  message(FATAL_ERROR "The layer check judged wrongly:${wrong}")
endif()
