# The layers, lowest first: each may include only itself and the layers before it.
set(KIVO_LAYERS engine services game content app)

# Includes are rooted at the repository ("engine/audio/Mixer.h"), so the repository root would let
# every layer include every other. Instead each layer compiles against a folder of the build tree
# that links only to the source folders it may see: an include of a layer above it is a missing
# file, a compile error.
set(KIVO_LAYER_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/layer-include)

# kivo_layer_includes(TARGET LAYER): TARGET and everything linking it see LAYER and those below.
function(kivo_layer_includes target layer)
  list(FIND KIVO_LAYERS ${layer} _last)
  if(_last LESS 0)
    message(FATAL_ERROR "kivo_layer_includes: '${layer}' is no layer; use one of ${KIVO_LAYERS}")
  endif()
  set(_dir ${KIVO_LAYER_INCLUDE_ROOT}/${layer})
  file(MAKE_DIRECTORY ${_dir})
  foreach(_index RANGE 0 ${_last})
    list(GET KIVO_LAYERS ${_index} _visible)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_visible} ${_dir}/${_visible} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${_dir})
endfunction()

# Folder lists are named one by one, so a new folder's CMakeLists.txt is only built once its
# parent adds it. This says which parent to edit instead of leaving the folder silently unbuilt.
# kivo_warn_unlisted_folders(TOP...): checks the top folders named and two levels below them.
function(kivo_warn_unlisted_folders)
  set(_added "")
  set(_pending ${PROJECT_SOURCE_DIR})
  while(_pending)
    list(POP_FRONT _pending _dir)
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _added ${_subdirs})
    list(APPEND _pending ${_subdirs})
  endwhile()
  set(_globs "")
  foreach(_top ${ARGN})
    list(APPEND _globs ${PROJECT_SOURCE_DIR}/${_top}/CMakeLists.txt
                       ${PROJECT_SOURCE_DIR}/${_top}/*/CMakeLists.txt
                       ${PROJECT_SOURCE_DIR}/${_top}/*/*/CMakeLists.txt)
  endforeach()
  file(GLOB _lists ${_globs})
  foreach(_list ${_lists})
    get_filename_component(_dir ${_list} DIRECTORY)
    if(NOT _dir IN_LIST _added)
      # The folder's list is added by the nearest folder above it that has one (tests/ adds
      # tests/game/stage directly).
      get_filename_component(_parent ${_dir} DIRECTORY)
      while(NOT EXISTS ${_parent}/CMakeLists.txt)
        get_filename_component(_parent ${_parent} DIRECTORY)
      endwhile()
      file(RELATIVE_PATH _name ${_parent} ${_dir})
      file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${_dir})
      file(RELATIVE_PATH _where ${PROJECT_SOURCE_DIR} ${_parent}/CMakeLists.txt)
      message(WARNING "${_folder} is not built: add add_subdirectory(${_name}) to ${_where}")
    endif()
  endforeach()
endfunction()
