# qm_resources(target SCRIPTS file... SYMBOL name): a library holding a program's
# resources, compiled from its scripts (one per library of the program) into one table.
function(qm_resources target)
  cmake_parse_arguments(ARG "" "SYMBOL" "SCRIPTS;DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${out}
                     COMMAND quillmoor-rc ${out} ${ARG_SYMBOL} ${ARG_SCRIPTS}
                     DEPENDS quillmoor-rc ${ARG_SCRIPTS} ${ARG_DEPENDS}
                     COMMENT "Compiling resources ${ARG_SYMBOL}")
  qm_library(${target} SOURCES ${out} DEPS qm_platform_ui)
endfunction()
