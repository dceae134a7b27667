# The browser build (emscripten): what the desktop finds among Debian's packages comes from the
# library cache that scripts/web builds (EGGSCEND_WEB_DEPS) or from emscripten itself.
if(NOT EGGSCEND_WEB_DEPS)
  message(FATAL_ERROR "the browser build takes its libraries from EGGSCEND_WEB_DEPS: run scripts/web")
endif()
# Two builds: with threads, on SharedArrayBuffer (a page with cross-origin isolation), where every
# object is compiled for shared memory; and without, for an ordinary page (a portal's iframe),
# where what the threads do runs on the page's thread (EGGSCEND_ONE_THREAD: the SDK stand-ins'
# events, the save writer, the remote configuration's fetch). The page's loader picks one.
option(EGGSCEND_WEB_THREADS "the browser build with threads (for a page with cross-origin isolation)" ON)
if(EGGSCEND_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
else()
  add_compile_definitions(EGGSCEND_ONE_THREAD)
endif()
# The savers and the store throw and catch, so C++ exceptions stay on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(THREADS_PREFER_PTHREAD_FLAG ON)
set(OPENSSL_USE_STATIC_LIBS ON)
set(OPENSSL_ROOT_DIR ${EGGSCEND_WEB_DEPS})
# OpenAL is emscripten's own, on Web Audio: headers in its system root, code linked by -lopenal
# (emscripten's FindOpenAL makes no target).
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
# CMake's FindBullet asks for the soft-body library too, which the game never uses and the cache
# does not build: LinearMath stands in its place.
set(BULLET_SOFTBODY_LIBRARY ${EGGSCEND_WEB_DEPS}/lib/libLinearMath.a)
# Its libc++ has C++20 coroutines only under their experimental names (web/include/coroutine).
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Both builds are optimised for size, and across the game's own objects at the link: the bytes on
# the wire are the page's start, and its frame waits on the browser's GPU process, not on this code
# (docs/web.md, "How it is built", has the figures). Neither touches float results (no fast-math,
# no contraction): the page's state hashes stay the desktop's.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_compile_options(-flto)
add_link_options(-flto)
