# Writes the site, compressed copies included, as one .tar.gz and one .zip for a teacher to copy
# to any web server, its files in the folder phong-demo/ and in sorted order, so that the same
# site gives the same listing.
#
#   cmake -DSITE_DIR=build-web/site -DARCHIVE=build-web/phong-demo-site -P web/site-archive.cmake
#
# writes ARCHIVE.tar.gz and ARCHIVE.zip. The files keep their times: a web server's validators
# are made from them, and a time fixed for every build would let a browser keep a changed
# file of the same size.
foreach(variable SITE_DIR ARCHIVE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "site-archive: ${variable} is not set")
  endif()
endforeach()
set(top phong-demo)

# The archive's folder is a link to the site, in a scratch folder of its own, so that each
# entry is named phong-demo/... without a copy of the site.
get_filename_component(archive_dir ${ARCHIVE} DIRECTORY)
set(scratch ${archive_dir}/site-archive.tmp)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})
file(CREATE_LINK ${SITE_DIR} ${scratch}/${top} SYMBOLIC)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(SORT files)
list(TRANSFORM files PREPEND ${top}/)
list(JOIN files "\n" listing)
file(WRITE ${scratch}/files.txt "${listing}\n")

foreach(format tar.gz zip)
  if(format STREQUAL zip)
    set(mode cf)
    set(kind zip)
  else()
    set(mode cfz)
    set(kind gnutar)
  endif()
  file(REMOVE ${ARCHIVE}.${format})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar ${mode} ${ARCHIVE}.${format} --format=${kind} --files-from=files.txt
    WORKING_DIRECTORY ${scratch}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "site-archive: writing ${ARCHIVE}.${format} failed")
  endif()
endforeach()
file(REMOVE_RECURSE ${scratch})
