# Copies the sample configuration; never overwrites a learned-commands file, which holds what the user taught.
file(MAKE_DIRECTORY ${DESTINATION})
file(GLOB files RELATIVE ${SOURCE} ${SOURCE}/*.xcfg)
foreach(name ${files})
  if(name STREQUAL "xConfig.learnbase.xcfg" AND EXISTS ${DESTINATION}/${name})
    continue()
  endif()
  configure_file(${SOURCE}/${name} ${DESTINATION}/${name} COPYONLY)
endforeach()
