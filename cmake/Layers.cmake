# Puts ROOT on TARGET's include path and on that of everything linking it.
function(glyphmoor_add_include_root target root)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# glyphmoor_include_root(TARGET NAME FOLDER)
# Gives TARGET an include root that holds nothing but a link NAME -> FOLDER,
# so "NAME/Header.h" is found and no other folder of the tree is. A library
# then sees its own headers and those of the libraries it links, and a file
# that includes a higher layer's header fails to compile.
function(glyphmoor_include_root target name folder)
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    glyphmoor_add_include_root(${target} ${root})
endfunction()

# glyphmoor_include_headers(TARGET NAME FOLDER HEADER...)
# Like glyphmoor_include_root, but the root's NAME folder holds links to the
# given headers of FOLDER only, so TARGET shows its users those and no
# other file beside them.
function(glyphmoor_include_headers target name folder)
    set(root ${CMAKE_BINARY_DIR}/layers/${target})
    file(MAKE_DIRECTORY ${root}/${name})
    foreach(header ${ARGN})
        file(CREATE_LINK ${folder}/${header} ${root}/${name}/${header} SYMBOLIC)
    endforeach()
    glyphmoor_add_include_root(${target} ${root})
endfunction()
