#pragma once
// A filter run, for pipelines and an editor's filter command: "-" as the input is the
// standard input, "-" as the output (or no output after an input "-") the standard output.
// Nothing is drawn and nothing is asked: the figures are the ones given, or 75 and 5; an
// output file that exists is replaced only when the command line answered Y ahead.

// Runs the filter on the current machine; the exit code is 0, or 1 when a name was refused.
int RunFilter();
