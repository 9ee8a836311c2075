# qm_resources(target SCRIPTS file... SYMBOL name [STRINGS file] [NAMES]): a library
# holding a program's resources, compiled from its scripts (one per library of the
# program) into one table. STRINGS also writes the string table in the form of a program
# file's string section (qm_add_string_section). NAMES also writes, for each script, the
# header of the names it gives its ids, included as "resources/<script>_ids.h" by the
# code that links the library.
function(qm_resources target)
  cmake_parse_arguments(ARG "NAMES" "SYMBOL;STRINGS" "SCRIPTS;DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  set(outputs ${out})
  set(options "")
  if(ARG_STRINGS)
    list(APPEND outputs ${ARG_STRINGS})
    list(APPEND options --strings ${ARG_STRINGS})
  endif()
  set(names_root ${CMAKE_CURRENT_BINARY_DIR}/${target}_names)
  if(ARG_NAMES)
    file(MAKE_DIRECTORY ${names_root}/resources)
    foreach(script ${ARG_SCRIPTS})
      get_filename_component(stem ${script} NAME_WE)
      list(APPEND outputs ${names_root}/resources/${stem}_ids.h)
    endforeach()
    list(APPEND options --names ${names_root}/resources)
  endif()
  add_custom_command(OUTPUT ${outputs}
                     COMMAND quillmoor-rc ${options} ${out} ${ARG_SYMBOL} ${ARG_SCRIPTS}
                     DEPENDS quillmoor-rc ${ARG_SCRIPTS} ${ARG_DEPENDS}
                     COMMENT "Compiling resources ${ARG_SYMBOL}")
  # Tables of data: the window layer's headers alone. Without a link to the window layer the
  # compiler runs as soon as it is built, and the code that includes the names need not wait
  # for the window layer.
  qm_library(${target} SOURCES ${out})
  if(ARG_NAMES)
    target_include_directories(${target} PUBLIC ${names_root})
  endif()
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
