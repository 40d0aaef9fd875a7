# Run by CPack on the staged files before it packs them: removes from every program the sections
# that only the compiler and linker read, as Debian's strip step does (CPack's own strip keeps
# them).
find_program(KELVANE_STRIP NAMES strip)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${KELVANE_STRIP} --remove-section=.comment --remove-section=.note
      --strip-unneeded "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip failed on ${file}")
    endif()
  endif()
endforeach()
