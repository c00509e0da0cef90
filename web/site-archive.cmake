# Writes the site, compressed copies included, as one .tar.gz and one .zip for a teacher to copy
# to any web server, all in the folder phong-demo/: the site in site/, the set-ups of nginx and
# Apache (web/hosting/) in hosting/, and web/hosting/README.txt, which says which file goes
# where, as README.txt; in sorted order, so that the same site gives the same listing.
#
#   cmake -DSITE_DIR=build-web/site -DHOSTING_DIR=web/hosting -DARCHIVE=build-web/phong-demo-site
#         -P web/site-archive.cmake
#
# writes ARCHIVE.tar.gz and ARCHIVE.zip. The files keep their times: a web server's validators
# are made from them, and a time fixed for every build would let a browser keep a changed
# file of the same size.
foreach(variable SITE_DIR HOSTING_DIR ARCHIVE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "site-archive: ${variable} is not set")
  endif()
endforeach()
set(top phong-demo)

# The archive's folder holds links to the site and to the hosting files, in a scratch folder
# of its own, so that each entry is named phong-demo/... without a copy of the site.
get_filename_component(archive_dir ${ARCHIVE} DIRECTORY)
set(scratch ${archive_dir}/site-archive.tmp)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch}/${top}/hosting)
file(CREATE_LINK ${SITE_DIR} ${scratch}/${top}/site SYMBOLIC)
file(CREATE_LINK ${HOSTING_DIR}/README.txt ${scratch}/${top}/README.txt SYMBOLIC)
set(files ${top}/README.txt)
foreach(server nginx apache)
  file(CREATE_LINK ${HOSTING_DIR}/${server} ${scratch}/${top}/hosting/${server} SYMBOLIC)
  file(GLOB_RECURSE server_files LIST_DIRECTORIES false RELATIVE ${HOSTING_DIR} ${HOSTING_DIR}/${server}/*)
  list(TRANSFORM server_files PREPEND ${top}/hosting/)
  list(APPEND files ${server_files})
endforeach()
file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(TRANSFORM site_files PREPEND ${top}/site/)
list(APPEND files ${site_files})
list(SORT files)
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
