# SPDX-License-Identifier: GPL-3.0-or-later
# The program is built as one static library per layer, each linked only to
# the layer below it:
#
#   numora_platform <- numora_framework <- numora_sheet <- numora_documents <- numora_app
#
# and beside each a Qt library of its ui/ folders (numora_platform_ui, ...),
# which links its own layer and the Qt library of the layer below. Sources
# include headers by their path under src/ ("sheet/line_record.h"), but a
# library sees only the folders of its own layer and of the layers below:
# each layer has an include folder in the build tree holding links to its
# source folders. An include of a higher layer therefore fails to compile
# ("No such file or directory"), and a call into one fails to link.

set(NUMORA_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layers)

# numora_layer(<name> FOLDERS <folder>... [BELOW <lower layer>] [LIBRARIES <lib>...]
#              [UI_SOURCES <file>...])
# Makes the core library <name> of the folders under src/ (every .cpp not in
# a ui/ folder) and, when the desktop program is built, <name>_ui of their
# ui/ folders and the further UI_SOURCES.
function(numora_layer name)
  cmake_parse_arguments(arg "" "BELOW" "FOLDERS;LIBRARIES;UI_SOURCES" ${ARGN})
  set(include_dir ${NUMORA_LAYER_INCLUDE_ROOT}/${name})
  file(MAKE_DIRECTORY ${include_dir})
  set(core_sources)
  set(ui_sources)
  foreach(folder ${arg_FOLDERS})
    # A folder that has no files yet gets its link too, so that its first
    # files need no change here.
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${include_dir}/${folder} SYMBOLIC)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    foreach(f ${found})
      if(f MATCHES "/ui/")
        list(APPEND ui_sources ${f})
      elseif(f MATCHES "\\.cpp$")
        list(APPEND core_sources ${f})
      endif()
    endforeach()
  endforeach()

  add_library(${name} STATIC ${core_sources})
  target_include_directories(${name} PUBLIC ${include_dir})
  if(arg_BELOW)
    target_link_libraries(${name} PUBLIC ${arg_BELOW})
  endif()
  if(arg_LIBRARIES)
    target_link_libraries(${name} PUBLIC ${arg_LIBRARIES})
  endif()

  # The Qt library of the nearest layer below that has one.
  set(ui_below)
  if(arg_BELOW)
    get_property(ui_below GLOBAL PROPERTY NUMORA_UI_OF_${arg_BELOW})
  endif()
  set(ui_of_this ${ui_below})
  list(APPEND ui_sources ${arg_UI_SOURCES})
  if(NUMORA_WITH_UI AND ui_sources)
    add_library(${name}_ui STATIC ${ui_sources})
    set_target_properties(${name}_ui PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name}_ui PUBLIC ${name} ${ui_below} Qt6::Widgets Qt6::PrintSupport Qt6::Svg)
    set(ui_of_this ${name}_ui)
  endif()
  set_property(GLOBAL PROPERTY NUMORA_UI_OF_${name} ${ui_of_this})
endfunction()
