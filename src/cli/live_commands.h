#pragma once

struct CliArgs;

// `watch SOURCE [--duration S] [--epochs N]`: one line per epoch of a live source.
int RunWatchCommand(const CliArgs& args);
// `record SOURCE -o FILE [--duration S] [--epochs N]`: the lines received into FILE (- for
// standard output), flushed at each epoch, and a summary at the end.
int RunRecordCommand(const CliArgs& args);
