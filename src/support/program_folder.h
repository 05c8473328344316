#pragma once
// The folder of the running executable, ending in "/". Relative settings and log names are
// taken from there.
const char* ProgramFolder();
