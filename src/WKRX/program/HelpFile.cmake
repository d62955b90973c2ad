# The Windows program's help file, HalvorenKRXHelp_en.chm beside the program: the pages of
# docs/help and a keyboard shortcuts page written from the program's own resource script (so
# the page says what the shortcut table does), compiled by chmcmd (Debian's fp-utils). The
# pages are PROJ_HELP_PAGES, which the Mac help book shares.
find_program(WKRX_CHMCMD chmcmd REQUIRED)
set(wkrx_help_sources ${PROJECT_SOURCE_DIR}/docs/help)
set(wkrx_help_stage ${CMAKE_CURRENT_BINARY_DIR}/help)
set(WKRX_HELP_FILE ${CMAKE_CURRENT_BINARY_DIR}/HalvorenKRXHelp_en.chm)
set(wkrx_help_staged)
foreach(page ${PROJ_HELP_PAGES} HalvorenKRXHelp.hhp HalvorenKRXHelp.hhc)
  list(APPEND wkrx_help_staged ${wkrx_help_stage}/${page})
  add_custom_command(
    OUTPUT ${wkrx_help_stage}/${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${wkrx_help_stage}
    COMMAND ${CMAKE_COMMAND} -E copy ${wkrx_help_sources}/${page} ${wkrx_help_stage}/${page}
    DEPENDS ${wkrx_help_sources}/${page}
    VERBATIM)
endforeach()
# Undo, Cut, Copy and Paste have shortcuts, but the sheet window never enables them.
add_custom_command(
  OUTPUT ${wkrx_help_stage}/shortcuts.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${wkrx_help_stage}
  COMMAND
    python3 ${wkrx_help_sources}/make-shortcuts-page.py --rc ${WKRX_PROGRAM_DIR}/HalvorenKRX.rc
    --inactive 10132,10134,10135,10138 ${wkrx_help_stage}/shortcuts.html
  DEPENDS ${wkrx_help_sources}/make-shortcuts-page.py ${WKRX_PROGRAM_DIR}/HalvorenKRX.rc
  VERBATIM)
add_custom_command(
  OUTPUT ${WKRX_HELP_FILE}
  COMMAND ${WKRX_CHMCMD} --no-html-scan --verbosity 0 HalvorenKRXHelp.hhp
  COMMAND ${CMAKE_COMMAND} -E copy HalvorenKRXHelp_en.chm ${WKRX_HELP_FILE}
  WORKING_DIRECTORY ${wkrx_help_stage}
  DEPENDS ${wkrx_help_staged} ${wkrx_help_stage}/shortcuts.html
  VERBATIM)
add_custom_target(HalvorenKRX_help ALL DEPENDS ${WKRX_HELP_FILE})
add_dependencies(HalvorenKRX HalvorenKRX_help)

# The compiled file read back: its table of contents, and each page it lists, as built.
add_test(NAME HalvorenKRX.HelpFileHoldsItsContentsAndEveryPage
         COMMAND python3 ${wkrx_help_sources}/check-help-file.py ${WKRX_HELP_FILE}
                 ${wkrx_help_stage})
set_tests_properties(HalvorenKRX.HelpFileHoldsItsContentsAndEveryPage PROPERTIES LABELS HalvorenKRX)
