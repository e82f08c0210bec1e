# The browser build: the game client for Emscripten, on the libraries that
# scripts/web-deps built from Debian's sources (GLYPHMOOR_WEB_PREFIX), with
# the resources the native tree generated (GLYPHMOOR_NATIVE_RESOURCES).
# The page goes to GLYPHMOOR_WEB_OUTPUT: index.html, .js, .wasm and .data.
set(GLYPHMOOR_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps installed the web libraries")
set(GLYPHMOOR_NATIVE_RESOURCES "" CACHE PATH "The native build's generated resources")
set(GLYPHMOOR_WEB_OUTPUT ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is put")
if(NOT EXISTS ${GLYPHMOOR_WEB_PREFIX}/lib/libSDL2.a)
    message(FATAL_ERROR "no web libraries in '${GLYPHMOOR_WEB_PREFIX}': run scripts/web-deps")
endif()
if(NOT EXISTS ${GLYPHMOOR_NATIVE_RESOURCES}/words)
    message(FATAL_ERROR "no generated resources in '${GLYPHMOOR_NATIVE_RESOURCES}': build the native tree first")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${GLYPHMOOR_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${GLYPHMOOR_WEB_PREFIX})
# Emscripten's sysroot has an SDL2 package of its own that turns its
# downloading port on: ours are named outright.
foreach(package SDL2 SDL2_ttf SDL2_image SDL2_mixer freetype pugixml)
    set(${package}_DIR ${GLYPHMOOR_WEB_PREFIX}/lib/cmake/${package} CACHE PATH "" FORCE)
endforeach()

# RapidJSON is headers only: Debian's, without the rest of /usr/include.
set(system_headers ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${system_headers})
file(CREATE_LINK /usr/include/rapidjson ${system_headers}/rapidjson SYMBOLIC)
include_directories(SYSTEM ${system_headers})
# RapidJSON's iterators trip clang's C++20 reversed-operator check in every
# file that compares them; the headers are not ours.
add_compile_options(-Wno-ambiguous-reversed-operator)

include(cmake/Layers.cmake)
set(GLYPHMOOR_RESOURCES ${GLYPHMOOR_NATIVE_RESOURCES})

add_subdirectory(base)
add_subdirectory(rules)
add_subdirectory(platform/engine)
add_subdirectory(platform/host)
add_subdirectory(src)
add_subdirectory(protocol)
add_subdirectory(apps/bot)
add_subdirectory(automation)

# The same client program as on the desktop, on the web host.
add_executable(glyphmoor-web apps/glyphmoor/main.cpp apps/glyphmoor/BoardKeyPlay.cpp
               apps/glyphmoor/WebHooks.cpp)
target_link_libraries(glyphmoor-web PRIVATE host_web autoplayer script_driver game)
# The resources are packed into the page's .data at /resources.
target_compile_definitions(glyphmoor-web PRIVATE GLYPHMOOR_RESOURCE_DIR="/resources")
set_target_properties(glyphmoor-web PROPERTIES OUTPUT_NAME glyphmoor SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${GLYPHMOOR_WEB_OUTPUT})
set(shell ${PROJECT_SOURCE_DIR}/platform/host/web/index.html)
# SDL's audio resumes the browser's sound on the first touch or key. Read
# from a file: the names start
# with '$', which no shell or build file passes on intact.
set(library_functions ${CMAKE_BINARY_DIR}/library-functions.json)
file(WRITE ${library_functions}
     "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# The libraries by path: -lSDL2_mixer and friends would switch on
# Emscripten's ports, which download.
target_link_options(glyphmoor-web PRIVATE
    --shell-file ${shell}
    "SHELL:--preload-file ${GLYPHMOOR_NATIVE_RESOURCES}@/resources"
    # Word meanings are only read when a player asks: the page fetches them
    # after its first frame instead of holding the first load back.
    "SHELL:--exclude-file *meanings.txt"
    -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0 -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1 -lidbfs.js -lwebsocket.js
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','stringToUTF8','lengthBytesUTF8','UTF8ToString']"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_functions})
# The .data pack is made at link time: a changed resource links again.
file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS ${GLYPHMOOR_NATIVE_RESOURCES}/*)
set_property(TARGET glyphmoor-web APPEND PROPERTY LINK_DEPENDS ${shell} ${resource_files})
# The page is index.html in its folder, each file beside its compressed
# copies for the server to send to browsers that take them.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
set(compress_commands)
foreach(file index.html glyphmoor.js glyphmoor.wasm glyphmoor.data meanings.txt)
    list(APPEND compress_commands COMMAND ${GZIP} -9 -k -f -n ${GLYPHMOOR_WEB_OUTPUT}/${file})
    if(BROTLI)
        list(APPEND compress_commands COMMAND ${BROTLI} -q 11 -k -f ${GLYPHMOOR_WEB_OUTPUT}/${file})
    endif()
endforeach()
add_custom_command(TARGET glyphmoor-web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rename ${GLYPHMOOR_WEB_OUTPUT}/glyphmoor.html
            ${GLYPHMOOR_WEB_OUTPUT}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${GLYPHMOOR_NATIVE_RESOURCES}/meanings.txt
            ${GLYPHMOOR_WEB_OUTPUT}/meanings.txt
    ${compress_commands})
