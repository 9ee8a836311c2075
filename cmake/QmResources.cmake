# qm_resources(target SCRIPT file SYMBOL name): a library holding one compiled resource
# script (the resource compiler of tools/rc writes its tables at build time).
function(qm_resources target)
  cmake_parse_arguments(ARG "" "SCRIPT;SYMBOL" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${out}
                     COMMAND quillmoor-rc ${ARG_SCRIPT} ${out} ${ARG_SYMBOL}
                     DEPENDS quillmoor-rc ${ARG_SCRIPT}
                     COMMENT "Compiling resources ${ARG_SCRIPT}")
  qm_library(${target} SOURCES ${out} DEPS qm_platform_ui)
endfunction()
