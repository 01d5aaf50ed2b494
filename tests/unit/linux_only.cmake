# The unit tests that stay on Linux, each with the reason. Every other test
# runs on both platforms.
set(LUMIVEX_LINUX_ONLY_UNIT_TESTS)
macro(linux_only file why)
  list(APPEND LUMIVEX_LINUX_ONLY_UNIT_TESTS unit/${file})
endmacro()

linux_only(bmp_decode_test.cpp
  "the Linux back-end's own BMP decoder; on Windows the system's LoadImageA decodes (bmp_loader_test.cpp)")
linux_only(desktop_scale_rule_test.cpp "the Linux back-end's scaling; Windows scales dialogs itself")
linux_only(gdi_bitmap_test.cpp "the Linux back-end's GDI objects; on Windows GDI is the system's")
linux_only(kernel_files_test.cpp "the Linux back-end's kernel calls; on Windows they are the system's")
linux_only(bmp_writer_posix_test.cpp
  "file modes, symbolic links, rlimit, fork, setuid and /dev/full are POSIX (atomic_file_win32_test.cpp has the Windows cases)")
linux_only(cli_decode_test.cpp
  "drives lumivex-cli through a POSIX shell; lumivex-cli.exe is checked against the Linux build by tests/windows/")
linux_only(cli_generate_test.cpp
  "drives lumivex-cli through a POSIX shell; lumivex-cli.exe is checked against the Linux build by tests/windows/")
linux_only(cli_hdr_test.cpp
  "drives lumivex-cli and ImageMagick through a POSIX shell; lumivex-cli.exe is checked against the Linux build by tests/windows/")
linux_only(cli_cube_inputs_test.cpp
  "drives lumivex-cli through a POSIX shell; lumivex-cli.exe is checked against the Linux build by tests/windows/")
linux_only(cli_cube_outputs_test.cpp
  "drives lumivex-cli through a POSIX shell; lumivex-cli.exe is checked against the Linux build by tests/windows/")
linux_only(png_image_data_test.cpp "libdeflate and libspng are the Linux build's; Windows decodes PNG with WIC")
linux_only(png_loader_test.cpp "the Windows build has no libspng yet: PNG is reported unsupported there")
linux_only(png_writer_test.cpp "the Windows build has no libspng yet: PNG is reported unsupported there")
linux_only(jpeg_loader_test.cpp "the Windows build has no libjpeg-turbo yet: JPEG is reported unsupported there")
linux_only(atomic_file_test.cpp "symbolic links and their loops are POSIX (atomic_file_win32_test.cpp has the Windows cases)")
linux_only(cli_input_test.cpp
  "pipes, deep folders made through openat and /dev/zero, through a POSIX shell; lumivex-cli.exe is checked by tests/windows/")
linux_only(cli_fault_test.cpp
  "FIFOs, symbolic and hard links, rlimit, fork and /dev/full are POSIX; lumivex-cli.exe is checked by tests/windows/")
linux_only(cli_signal_test.cpp "POSIX signals sent to a child found writing through /proc")
linux_only(cli_memory_limit_test.cpp "address-space limits (RLIMIT_AS) are POSIX")
linux_only(cli_options_test.cpp
  "drives lumivex-cli through a POSIX shell, pipes and script(1); lumivex-cli.exe is checked against the Linux build by tests/windows/")
linux_only(format_table_test.cpp
  "runs lumivex-cli through popen, and the documents describe the Linux build, which reads PNG and JPEG")
linux_only(load_failure_test.cpp "the causes are made of FIFOs, device links and deep POSIX folders")
linux_only(memory_budget_test.cpp
  "runs lumivex-cli with fork and getrusage, and the JPEG rows are libjpeg-turbo's; lumivex-cli.exe is checked against the Linux build by tests/windows/")
linux_only(streamed_rows_test.cpp "a write that fails half way is made with /dev/full, which is POSIX")
