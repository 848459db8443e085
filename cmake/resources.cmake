# Resource collections (.qrc) compiled into C++ sources. rcc writes every
# file's absolute path into the generated source as a comment; that source
# would then differ in every checkout, and the compiler cache, which hashes
# it, would compile it again in each one. The comments are taken out after
# rcc ran, and every file's time of change, which rcc stores too, is one
# fixed time (QT_RCC_SOURCE_DATE_OVERRIDE, in seconds): a fresh checkout
# gives every file a new one. The code itself is what rcc made.

set(TRAILVEX_STRIP_RESOURCE_PATHS ${CMAKE_CURRENT_LIST_DIR}/strip_resource_paths.cmake)

# Adds the compiled resources of qrc to target, under the name
# Q_INIT_RESOURCE uses: the .qrc file's base name.
function(trailvex_add_resources target qrc)
  get_filename_component(_name ${qrc} NAME_WE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/resources/qrc_${_name}.cpp)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E env QT_RCC_SOURCE_DATE_OVERRIDE=1
            $<TARGET_FILE:Qt6::rcc> --name ${_name} --depfile ${_out}.d --output ${_out} ${qrc}
    COMMAND ${CMAKE_COMMAND} -DFILE=${_out} -P ${TRAILVEX_STRIP_RESOURCE_PATHS}
    DEPENDS ${qrc} ${TRAILVEX_STRIP_RESOURCE_PATHS}
    DEPFILE ${_out}.d
    COMMENT "Compiling the resources ${_name}"
    VERBATIM)
  # Generated code: nothing in it for moc or uic.
  set_source_files_properties(${_out} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
  target_sources(${target} PRIVATE ${_out})
endfunction()

# Every .qrc among sources, for target.
function(trailvex_add_resources_of target)
  foreach(_source ${ARGN})
    if(_source MATCHES "\\.qrc$")
      trailvex_add_resources(${target} ${_source})
    endif()
  endforeach()
endfunction()
