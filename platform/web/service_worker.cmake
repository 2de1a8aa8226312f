# Writes PAGE/service-worker.js, the page's service worker, from
# service-worker.js.in beside this script: the worker that keeps the page's
# FILES (comma-separated, relative to PAGE) for use offline, under the name
# of their release, a digest of their names and contents. Any change to any
# of them makes a new worker, which browsers take on the next visit.
#
#   cmake -DPAGE=FOLDER -DFILES=index.html,... -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(names "")
foreach(file IN LISTS files)
  file(SHA256 "${PAGE}/${file}" digest)
  string(APPEND digests "${digest}  ${file}\n")
  list(APPEND names "\"${file}\"")
endforeach()
string(SHA256 release "${digests}")
string(SUBSTRING "${release}" 0 16 PYRAMID_RELEASE)
list(JOIN names ", " PYRAMID_FILES)
configure_file(${CMAKE_CURRENT_LIST_DIR}/service-worker.js.in ${PAGE}/service-worker.js @ONLY)
