# Each folder of src/ is a static library that links only the folders below it, and a build-time
# check refuses an include of any other folder, so that the arrows of the design cannot turn.
#
#   talix_folder_library(<folder> SOURCES <files...> [BELOW <folders it may include...>] [LIBS <other libs...>])
#
# The target is talix_<folder> with "/" as "_" (platform/db gives talix_platform_db).

function(talix_folder_target out folder)
    string(REPLACE "/" "_" id "${folder}")
    set(${out} talix_${id} PARENT_SCOPE)
endfunction()

function(talix_folder_library folder)
    cmake_parse_arguments(F "" "" "SOURCES;BELOW;LIBS" ${ARGN})
    talix_folder_target(target ${folder})
    add_library(${target} STATIC ${F_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    set(below)
    foreach(b ${F_BELOW})
        talix_folder_target(t ${b})
        list(APPEND below ${t})
    endforeach()
    target_link_libraries(${target} PUBLIC ${below} ${F_LIBS})

    file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.arrows)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -DFOLDER=${folder} "-DBELOW=${F_BELOW}"
                -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckArrows.cmake
        DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/cmake/CheckArrows.cmake
        COMMENT "Checking the includes of src/${folder}"
        VERBATIM)
    add_custom_target(${target}_arrows DEPENDS ${stamp})
    add_dependencies(${target} ${target}_arrows)
endfunction()
