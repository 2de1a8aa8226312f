# The page: index.html with its style sheet and its first script (which
# loads the program's script and WebAssembly beside them, and tells what
# keeps them from starting), the icons, the web app manifest that lets
# browsers install the page, and the service worker that keeps all of them
# for use offline, made once the program is linked: it names their release
# by their contents. Its scripts and style sheet are minified. (The web
# tests' pages are made from the same template, index.html.in.)
if(NOT PYRAMID_BACKEND STREQUAL "web")
  return()
endif()
pyramid_web_program(pyramid)
# The files the service worker keeps: the page's own, what it loads to start,
# and the icons it shows. The page shows its SVG icon, or, in a browser that
# takes no SVG icon, the 32-pixel PNG; the other sizes are the installed
# app's, named in the manifest alone, which a browser fetches when it
# installs the page: neither the page nor its worker asks for them on a
# first visit (16 KB of images).
set(PYRAMID_WEB_PAGE_FILES index.html page.css start.js pyramid.js pyramid.wasm manifest.webmanifest pyramid.svg)
set(PYRAMID_WEB_PAGE_ICON_SIZE 32)
set(PYRAMID_WEB_HEAD_LINKS "<link rel=\"icon\" type=\"image/svg+xml\" href=\"pyramid.svg\">")
set(PYRAMID_WEB_MANIFEST_ICONS "{\"src\": \"pyramid.svg\", \"sizes\": \"any\", \"type\": \"image/svg+xml\"}")
configure_file(icons/pyramid.svg ${CMAKE_BINARY_DIR}/pyramid.svg COPYONLY)
foreach(size IN LISTS PYRAMID_ICON_SIZES)
  string(APPEND PYRAMID_WEB_MANIFEST_ICONS
    ",\n    {\"src\": \"pyramid-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
  configure_file(icons/pyramid-${size}.png ${CMAKE_BINARY_DIR}/pyramid-${size}.png COPYONLY)
  if(size EQUAL PYRAMID_WEB_PAGE_ICON_SIZE)
    string(APPEND PYRAMID_WEB_HEAD_LINKS
      "\n<link rel=\"icon\" type=\"image/png\" sizes=\"${size}x${size}\" href=\"pyramid-${size}.png\">")
    list(APPEND PYRAMID_WEB_PAGE_FILES pyramid-${size}.png)
  endif()
endforeach()
string(APPEND PYRAMID_WEB_HEAD_LINKS "\n<link rel=\"manifest\" href=\"manifest.webmanifest\">")
set(PYRAMID_WEB_PROGRAM pyramid)
set(PYRAMID_WEB_WORKER " data-service-worker=\"service-worker.js\"")
configure_file(platform/web/index.html.in ${CMAKE_BINARY_DIR}/index.html @ONLY)
configure_file(platform/web/manifest.webmanifest.in ${CMAKE_BINARY_DIR}/manifest.webmanifest @ONLY)
pyramid_web_minified(${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page.css ${CMAKE_BINARY_DIR}/page.css)
pyramid_web_minified(${CMAKE_CURRENT_SOURCE_DIR}/platform/web/start.js ${CMAKE_BINARY_DIR}/start.js)
set(page_files ${PYRAMID_WEB_PAGE_FILES})
list(REMOVE_ITEM page_files pyramid.js pyramid.wasm)
list(TRANSFORM page_files PREPEND ${CMAKE_BINARY_DIR}/)
string(REPLACE ";" "," page_file_names "${PYRAMID_WEB_PAGE_FILES}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_BINARY_DIR} -DFILES=${page_file_names}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/service_worker.cmake
  COMMAND ${PYRAMID_NODE_WITH_MODULES} ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/minify.mjs --keep-top-level
          ${CMAKE_BINARY_DIR}/service-worker.js
  DEPENDS pyramid ${page_files} platform/web/service_worker.cmake platform/web/service-worker.js.in
          platform/web/minify.mjs
  COMMENT "Making the page's service worker"
  VERBATIM)
add_custom_target(pyramid_page ALL DEPENDS ${CMAKE_BINARY_DIR}/service-worker.js)
