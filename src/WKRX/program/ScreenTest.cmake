# The program on a screen of its own (Xvfb, and wine's X11 driver in a prefix of the test's own):
# the splash, the frames, a second start's hand-over and File > Exit, probed against the art. Its
# screenshots go to screenshots/ in the build folder.
add_test(
  NAME Screen.WindowsProgramSplashThenFrames
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_program_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --art ${WKRX_ART_DIR} --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsProgramSplashThenFrames PROPERTIES TIMEOUT 300 LABELS Screen)

# What the sheet window shows of a sheet, drawn off screen in the same frame with the program's
# own resources, for the screen test to find on the screen.
add_executable(WKRX_SheetViewReference
               ${CMAKE_CURRENT_SOURCE_DIR}/tests/WKRX/program/WKRX_SheetViewReference.cpp)
wkrx_add_program_resources(WKRX_SheetViewReference)
target_link_libraries(WKRX_SheetViewReference PRIVATE WKRX)
target_link_options(WKRX_SheetViewReference PRIVATE -municode)

# The program on the sample job with fitting on open: the sheet at fit with its rulers, matching
# the reference's tiles once the timer has drawn them, the rulers' zero ticks on the sheet's
# corner.
add_test(
  NAME Screen.WindowsSheetViewAtFitWithRulers
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_sheet_view_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --reference $<TARGET_FILE:WKRX_SheetViewReference> --writer $<TARGET_FILE:write_sample_job>
    --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsSheetViewAtFitWithRulers PROPERTIES TIMEOUT 300 LABELS Screen)

# The navigation palette beside the sample sheet: the thumbnail with the view's frame over it; a
# drag of the frame by the mouse scrolls the view.
add_test(
  NAME Screen.WindowsNavigationPaletteDragScrollsTheView
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_navigation_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsNavigationPaletteDragScrollsTheView PROPERTIES TIMEOUT 300
                                                                                  LABELS Screen)

# The program on two plates of the sample job, Cyan and Black: its separations palette lists
# both, and a click on Cyan's check box turns a point that only Cyan inks to paper.
add_test(
  NAME Screen.WindowsSeparationsPaletteHidesAPlate
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_separations_palette_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --art ${WKRX_ART_DIR}
    --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsSeparationsPaletteHidesAPlate PROPERTIES TIMEOUT 300 LABELS
                                                                            Screen)

# The sheet window on the Cyan and Black plates: titled for its sheet after the splash, with the
# navigation and separations palettes and without the measurement palette; Cyan shown, then
# hidden from the palette; Ctrl+Q ends the program with 0 after saving the preferences.
add_test(
  NAME Screen.WindowsSheetWindowFromStartToCtrlQ
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_sheet_window_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --art ${WKRX_ART_DIR}
    --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsSheetWindowFromStartToCtrlQ PROPERTIES TIMEOUT 300 LABELS Screen)

# The add-files and ink-coverage dialogs driven by clicks at their controls: Open builds a sheet
# of front and back plates, Ink Coverage lists its rows.
add_test(
  NAME Screen.WindowsAddFilesAndInkCoverage
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_dialogs_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --art ${WKRX_ART_DIR} --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsAddFilesAndInkCoverage PROPERTIES TIMEOUT 300 LABELS Screen)

# The Job Browser, reached by Ctrl+J from the empty frame: the chooser, the one rejected file,
# and Open handing the newer plates to the frame.
add_test(
  NAME Screen.WindowsJobBrowserOpensTheNewerPlates
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_job_browser_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_browser_folder> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsJobBrowserOpensTheNewerPlates PROPERTIES TIMEOUT 300 LABELS
                                                                            Screen)

# Files past MAX_PATH: one named on the command line shows its sheet, and one handed over by a
# second start while that sheet is shown opens in a second frame; on C:, and on Z: by the paths
# that tools/windows-path gives.
add_test(
  NAME Screen.WindowsLongPathsOpen
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_long_paths_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsLongPathsOpen PROPERTIES TIMEOUT 300 LABELS Screen)

# The Windows paths that tools/windows-path gives for Unix paths: whole at any length, on the
# drive that holds them deepest (run-windows-program hands its files over by them).
add_test(NAME WindowsPathConversion COMMAND ${Python3_EXECUTABLE}
                                            ${PROJECT_SOURCE_DIR}/tools/tests/windows_path_test.py)
set_tests_properties(WindowsPathConversion PROPERTIES TIMEOUT 60)

# The titles and control texts of the windows on the test's desktop, which the screen tests cannot
# read from the pixels: a message box's text, a status bar's panes. The tests' own; the program
# does not link it.
add_executable(WKRX_WindowTexts ${CMAKE_CURRENT_SOURCE_DIR}/tests/WKRX/program/WKRX_WindowTexts.cpp)
target_link_libraries(WKRX_WindowTexts PRIVATE proj_options)
target_link_options(WKRX_WindowTexts PRIVATE -municode)

# The program on the Cyan and Black plates of the sample job at fit: Cyan's file cut to half its
# size, Ctrl+= zooms in to a level never read. One message box names Cyan's file with its title
# whole while the zoom pane reads the new level, Return dismisses it, the view shows Black
# without Cyan, zooming on brings no second box, Ctrl+- still zooms out and Ctrl+Q ends the
# program with 0.
add_test(
  NAME Screen.WindowsTruncatedPlateIsNamedOnce
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_truncated_plate_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --texts
    $<TARGET_FILE:WKRX_WindowTexts> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsTruncatedPlateIsNamedOnce PROPERTIES TIMEOUT 300 LABELS Screen)

# The wheel over the sample sheet at 1:1: a notch moves the picture 64 pixels up, and with Shift
# 64 pixels to the left.
add_test(
  NAME Screen.WindowsWheelScrollsTheView
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_wheel_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsWheelScrollsTheView PROPERTIES TIMEOUT 300 LABELS Screen)

# Two quick clicks with the zoom key zoom in two steps: the navigation palette's frame shrinks to
# a quarter.
add_test(
  NAME Screen.WindowsTwoQuickZoomClicksZoomTwice
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_zoom_clicks_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsTwoQuickZoomClicksZoomTwice PROPERTIES TIMEOUT 300 LABELS Screen)

# Files dragged from X (XDND) onto the empty frame's view open their sheet in it; more plates
# dropped then grow the separations palette, and the measurement palette moves clear of it.
add_test(
  NAME Screen.WindowsFilesDroppedOnAnEmptyFrameOpen
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_drop_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsFilesDroppedOnAnEmptyFrameOpen PROPERTIES TIMEOUT 300 LABELS
                                                                             Screen)

# The same under a window manager (openbox), which places the palettes where the program asks.
add_test(
  NAME Screen.WindowsFilesDroppedOnAnEmptyFrameOpenUnderAWindowManager
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run --wm ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_drop_test.py --exe $<TARGET_FILE:HalvorenKRX>
    --writer $<TARGET_FILE:write_sample_job> --shots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsFilesDroppedOnAnEmptyFrameOpenUnderAWindowManager
                     PROPERTIES TIMEOUT 300 LABELS Screen)

# Two sheet windows, the lower one brought up through the Window menu: it stands on top with its
# palettes above it, and Cyan unchecked there hides Cyan in its view; the palettes stand above it
# again after the Preferences dialog and an alert close.
add_test(
  NAME Screen.WindowsPalettesStayAboveTheirFrame
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_palette_stacking_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsPalettesStayAboveTheirFrame PROPERTIES TIMEOUT 300 LABELS Screen)

# The same under a window manager (openbox): the lower frame brought up by a click on its title
# bar after the manager moved the other aside, whose Window menu then opens where it now stands.
add_test(
  NAME Screen.WindowsPalettesStayAboveTheirFrameUnderAWindowManager
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run --wm ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_palette_stacking_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsPalettesStayAboveTheirFrameUnderAWindowManager
                     PROPERTIES TIMEOUT 300 LABELS Screen)

# Window > Close All Jobs chosen in one of two sheet windows of the versioned sample job while
# Versioning Info runs over the other, then a sheet handed over by a second start, whose frame
# takes a drop and Close Job while its colour dialog is up: the program goes on each time. Under a
# window manager (openbox), whose drag of a title bar uncovers the frame below.
add_test(
  NAME Screen.WindowsCloseAllJobsUnderAnOpenDialogUnderAWindowManager
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run --wm ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_close_all_jobs_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsCloseAllJobsUnderAnOpenDialogUnderAWindowManager
                     PROPERTIES TIMEOUT 300 LABELS Screen)

# Under a window manager (openbox), in a frame brought forward through the other's Window menu and
# moved aside: Versioning Info from the separations palette's (i) button, the colour dialog from a
# swatch, Ink Coverage and Add Preview Files from the menu each come up above both frames with the
# keys.
add_test(
  NAME Screen.WindowsDialogsComeUpInFrontUnderAWindowManager
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run --wm ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_dialogs_in_front_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsDialogsComeUpInFrontUnderAWindowManager PROPERTIES TIMEOUT 300
                                                                                      LABELS Screen)

# Under a window manager (openbox), two sheet windows side by side: a table of sequences of title-bar
# and view clicks, Window menu choices, the manager's keyboard switching and task list, and dialogs
# opened and closed from either frame, each at several delays; after each, the frame in front holds
# the keys with its palettes shown.
add_test(
  NAME Screen.WindowsKeysFollowTheFrontFrameUnderAWindowManager
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run --wm ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_keys_follow_front_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsKeysFollowTheFrontFrameUnderAWindowManager
                     PROPERTIES TIMEOUT 600 LABELS Screen)

# Boxes about rejected files from second starts, then a frame opened by a third: the box shown last
# stays in front of every frame with the keys, on a bare screen and under a window manager.
add_test(
  NAME Screen.WindowsBoxStaysInFrontOfAHandedOverFrame
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_box_after_hand_over_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsBoxStaysInFrontOfAHandedOverFrame PROPERTIES TIMEOUT 300 LABELS
                                                                                Screen)

add_test(
  NAME Screen.WindowsBoxStaysInFrontOfAHandedOverFrameUnderAWindowManager
  COMMAND
    ${PROJECT_SOURCE_DIR}/tools/screen-run --wm ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tools/screen/windows_box_after_hand_over_test.py --exe
    $<TARGET_FILE:HalvorenKRX> --writer $<TARGET_FILE:write_sample_job> --shots
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(Screen.WindowsBoxStaysInFrontOfAHandedOverFrameUnderAWindowManager
                     PROPERTIES TIMEOUT 300 LABELS Screen)
