# The page: index.html with its style sheet and its first script, which
# loads the program's script and WebAssembly beside them, and the icon,
# which is the page's. (The web tests' pages are made from the same
# template, index.html.in.)
if(NOT PYRAMID_BACKEND STREQUAL "web")
  return()
endif()
set(PYRAMID_WEB_ICON_LINKS "<link rel=\"icon\" type=\"image/svg+xml\" href=\"pyramid.svg\">")
configure_file(icons/pyramid.svg ${CMAKE_BINARY_DIR}/pyramid.svg COPYONLY)
foreach(size IN LISTS PYRAMID_ICON_SIZES)
  string(APPEND PYRAMID_WEB_ICON_LINKS
    "\n<link rel=\"icon\" type=\"image/png\" sizes=\"${size}x${size}\" href=\"pyramid-${size}.png\">")
  configure_file(icons/pyramid-${size}.png ${CMAKE_BINARY_DIR}/pyramid-${size}.png COPYONLY)
endforeach()
set(PYRAMID_WEB_PROGRAM pyramid)
configure_file(platform/web/index.html.in ${CMAKE_BINARY_DIR}/index.html @ONLY)
configure_file(platform/web/page.css ${CMAKE_BINARY_DIR}/page.css COPYONLY)
configure_file(platform/web/start.js ${CMAKE_BINARY_DIR}/start.js COPYONLY)
