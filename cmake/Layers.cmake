# glyphmoor_include_root(TARGET NAME FOLDER)
# Gives TARGET an include root that holds nothing but a link NAME -> FOLDER,
# so "NAME/Header.h" is found and no other folder of the tree is. A library
# then sees its own headers and those of the libraries it links, and a file
# that includes a higher layer's header fails to compile.
function(glyphmoor_include_root target name folder)
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
