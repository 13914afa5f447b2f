# Rasterises an SVG drawing into a Windows .ico: the small sizes as bitmaps, 256 x 256 as PNG.
#   cmake -DSVG=in.svg -DICO=out.ico -DWORK=dir -DRSVG_CONVERT=... -DICOTOOL=... -P svg-to-ico.cmake
foreach(var SVG ICO WORK RSVG_CONVERT ICOTOOL)
  if(NOT ${var})
    message(FATAL_ERROR "svg-to-ico: ${var} is not given")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
set(pictures)
foreach(side 16 20 24 32 40 48 64 256)
  set(png ${WORK}/${side}.png)
  execute_process(COMMAND ${RSVG_CONVERT} --width=${side} --height=${side} --output=${png} ${SVG}
                  COMMAND_ERROR_IS_FATAL ANY)
  if(side EQUAL 256)
    list(APPEND pictures --raw=${png})
  else()
    list(APPEND pictures ${png})
  endif()
endforeach()
execute_process(COMMAND ${ICOTOOL} --create --output=${ICO} ${pictures} COMMAND_ERROR_IS_FATAL ANY)
