# A cross build's copy of an entry its host build made from the same source:
#   cmake -DSOURCE=content/data/x.png.txt -DMADE=<host build>/content/data/x.png -DOUTPUT=... -P hostcontent.cmake
# An entry older than its source was made before the source changed: the host build
# comes first.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS ${MADE} OR ${SOURCE} IS_NEWER_THAN ${MADE})
  message(FATAL_ERROR "${MADE} is missing or older than ${SOURCE}: build the host build's game folder first")
endif()
file(COPY_FILE ${MADE} ${OUTPUT})
