# cmake -DFILE=qrc_name.cpp -P strip_resource_paths.cmake
# Drops the lines of a source made by rcc that are only a comment (the path
# of the file whose bytes follow); everything else stays as it is.
file(READ "${FILE}" _text)
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" _text "${_text}")
file(WRITE "${FILE}.tmp" "${_text}")
file(RENAME "${FILE}.tmp" "${FILE}")
