#pragma once

/// Formats like swprintf and sends the text to the debugger output, when the registry value "LogLevel" under
/// HKEY_LOCAL_MACHINE\SOFTWARE\Morvane\PDF Quorvel is not 0. The value is read once in the life of the process.
void TracePrint(const wchar_t* format, ...);

/// Traces the entry into `function`, given by its qualified name.
#define MVPDF_TRACE_ENTRY(function) TracePrint(L"%S : %S >\n", __FILE__, function)
