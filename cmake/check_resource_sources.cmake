# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -P check_resource_sources.cmake
# The sources compiled from the resource collections name no folder of this
# checkout or its build, so that they are the same in every checkout and the
# compiler cache serves each checkout from the objects of another.
file(GLOB_RECURSE _sources "${BUILD_DIR}/*qrc_*.cpp")
# (Only those of trailvex_add_resources: an older build folder may still
# hold what AUTORCC once made.)
list(FILTER _sources INCLUDE REGEX "/resources/qrc_[^/]*\\.cpp$")
if(NOT _sources)
  message(FATAL_ERROR "no compiled resource sources below ${BUILD_DIR}")
endif()
set(_failed 0)
foreach(_source ${_sources})
  file(READ "${_source}" _text)
  foreach(_folder "${SOURCE_DIR}" "${BUILD_DIR}")
    string(FIND "${_text}" "${_folder}" _at)
    if(NOT _at EQUAL -1)
      message(SEND_ERROR "${_source} names ${_folder}")
      math(EXPR _failed "${_failed} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH _sources _count)
message(STATUS "${_count} resource sources checked, ${_failed} naming a checkout folder")
