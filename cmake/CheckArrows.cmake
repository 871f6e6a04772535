# Fails when a file of one folder of src/ includes a folder it may not: only its own folder and
# the folders below it. Run by the build before each folder library, and by a test on a fixture.
#   cmake -DROOT=<src> -DFOLDER=<folder> "-DBELOW=<folder;...>" [-DSTAMP=<file>] -P CheckArrows.cmake
# A folder is the first part of an include's path ("freight/..."), two parts under platform/.
cmake_minimum_required(VERSION 3.22)
foreach(var ROOT FOLDER)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckArrows.cmake needs -D${var}=...")
    endif()
endforeach()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
get_filename_component(root_name "${ROOT}" NAME)

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${FOLDER}/*.h ${ROOT}/${FOLDER}/*.cpp)
list(SORT files)
set(wrong)
foreach(file ${files})
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" path "${line}")
        if(path MATCHES "^platform/[^/]+/")
            string(REGEX REPLACE "^(platform/[^/]+)/.*" "\\1" target "${path}")
        elseif(path MATCHES "^[^/]+/")
            string(REGEX REPLACE "^([^/]+)/.*" "\\1" target "${path}")
        else()
            continue()  # a file beside it, or one the build generates
        endif()
        # only the folders of src/ are arrows; anything else is not this check's business
        if(NOT IS_DIRECTORY "${ROOT}/${target}" OR target STREQUAL FOLDER OR target IN_LIST BELOW)
            continue()
        endif()
        list(APPEND wrong "${root_name}/${file}: includes ${path}, from ${target}, which ${FOLDER} may not use")
    endforeach()
endforeach()

if(wrong)
    list(JOIN wrong "\n" text)
    string(REPLACE ";" " " allowed "${BELOW}")
    message(FATAL_ERROR "Includes against the arrows of ${root_name}/:\n${text}\n"
                        "${FOLDER} may include only itself and: ${allowed}")
endif()
if(DEFINED STAMP)
    file(TOUCH ${STAMP})
endif()
