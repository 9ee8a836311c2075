# qm_resources(target SCRIPTS file... SYMBOL name [STRINGS file]): a library holding a
# program's resources, compiled from its scripts (one per library of the program) into
# one table. STRINGS also writes the string table in the form of a program file's string
# section (qm_add_string_section).
function(qm_resources target)
  cmake_parse_arguments(ARG "" "SYMBOL;STRINGS" "SCRIPTS;DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  set(outputs ${out})
  set(options "")
  if(ARG_STRINGS)
    list(APPEND outputs ${ARG_STRINGS})
    set(options --strings ${ARG_STRINGS})
  endif()
  add_custom_command(OUTPUT ${outputs}
                     COMMAND quillmoor-rc ${options} ${out} ${ARG_SYMBOL} ${ARG_SCRIPTS}
                     DEPENDS quillmoor-rc ${ARG_SCRIPTS} ${ARG_DEPENDS}
                     COMMENT "Compiling resources ${ARG_SYMBOL}")
  qm_library(${target} SOURCES ${out} DEPS qm_platform_ui)
endfunction()

# qm_add_string_section(program file): writes a string table made by qm_resources into
# the program's file after each link, as the section that platform/core/progstrings.h
# reads (the editor recognises the game program by it without running it).
function(qm_add_string_section program file)
  add_custom_command(TARGET ${program} POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --add-section .qm_strings=${file} $<TARGET_FILE:${program}>
                     VERBATIM)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${file})
endfunction()
