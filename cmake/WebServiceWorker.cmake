# Writes the page's service worker (cmake -P): web/sw.js with the list of the
# page's files and a version made of their contents, so that every build that
# changes a file gets a new worker and a new cache.
#   cmake -DPAGE_DIR=... -DTEMPLATE=web/sw.js -DFILES=index.html,ceremony.js,... -P cmake/WebServiceWorker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(PAGE_FILES "\"./\"")
foreach(file IN LISTS FILES)
  file(SHA256 "${PAGE_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND PAGE_FILES ", \"${file}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
