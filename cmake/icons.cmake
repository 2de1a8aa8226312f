# The application icon, one image per size, made from icons/pyramid.svg by
# scripts/make-icons.sh, which reads the sizes from the line below (largest
# first): PYRAMID_ICON_SIZES, and PYRAMID_ICON_IMAGES, the images. The
# program offers all of them to the window system; the Qt build carries them
# as its resource MAINICON (the Windows resources and the web page carry
# them their own way).
set(PYRAMID_ICON_SIZES 256 128 64 48 32 16)
set(PYRAMID_ICON_IMAGES)
foreach(size IN LISTS PYRAMID_ICON_SIZES)
  list(APPEND PYRAMID_ICON_IMAGES icons/pyramid-${size}.png)
endforeach()
if(PYRAMID_BACKEND STREQUAL "qt")
  qt_add_resources(pyramid mainicon PREFIX /MAINICON BASE icons FILES ${PYRAMID_ICON_IMAGES})
endif()
