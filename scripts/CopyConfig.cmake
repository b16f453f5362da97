# Copies the sample configuration; never overwrites a learned-commands file, which holds what the user taught.
# The files of OVERLAY, when given, take the place of those of the same name in SOURCE.
file(MAKE_DIRECTORY ${DESTINATION})
foreach(folder ${SOURCE} ${OVERLAY})
  file(GLOB files RELATIVE ${folder} ${folder}/*.xcfg)
  foreach(name ${files})
    if(name STREQUAL "xConfig.learnbase.xcfg" AND EXISTS ${DESTINATION}/${name})
      continue()
    endif()
    configure_file(${folder}/${name} ${DESTINATION}/${name} COPYONLY)
  endforeach()
endforeach()
