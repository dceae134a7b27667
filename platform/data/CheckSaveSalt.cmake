# The save-file salt is 32 bytes written as 64 hex digits. A wrong value would build a game that
# cannot read its players' saves, so it stops the configure step instead.
#
# Run as a script (cmake -DEGGSCEND_SAVE_SALT=... -P CheckSaveSalt.cmake) it checks that one value.
function(eggscend_check_save_salt value)
  string(LENGTH "${value}" length)
  if(NOT length EQUAL 64 OR NOT value MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR
      "EGGSCEND_SAVE_SALT must be exactly 64 hex digits (32 bytes), got ${length} characters: '${value}'")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  eggscend_check_save_salt("${EGGSCEND_SAVE_SALT}")
  message(STATUS "EGGSCEND_SAVE_SALT is valid")
endif()
