#pragma once
// DOS services of the stand-in machine (INT 21h), over the host file system. Each call
// keeps the function number, the codes and the layouts DOS gives it.

#include <cstdint>
#include <string_view>

#include "common/PString.h"
#include "platform/services/DosTypes.h"

// 3Dh: open an existing file; accessMode 0 read, 1 write, 2 read and write.
DosError DosOpen(std::string_view name, uint8_t accessMode, uint16_t& handle);
// 3Ch: create a file, or cut an existing one to length 0.
DosError DosCreate(std::string_view name, uint8_t attr, uint16_t& handle);
// 3Fh and 40h.
DosError DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead);
DosError DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t& bytesWritten);
// 3Eh.
DosError DosClose(uint16_t handle);
// 43h, subfunction 0.
DosError DosGetAttributes(std::string_view name, uint8_t& attr);
// 19h: 0 is A:, 2 is C:.
uint8_t DosCurrentDrive();
// 47h: drive 0 is the current one, 1 is A:. The path comes without the drive and without
// its leading backslash; empty for a root.
DosError DosCurrentDirectory(uint8_t drive, PString<64>& path);
// 1Ah, 4Eh, 4Fh.
void DosSetDta(DosSearchRec* dta);
DosError DosFindFirst(std::string_view pattern, uint8_t attr);
DosError DosFindNext();
// 07h: console input without echo.
uint8_t DosReadCharNoEcho();

// Not DOS calls: the handle's reads give each LF that no CR precedes as CR LF and its writes
// put each CR LF down as LF from here on (the LF-only text form). Or its first read finds
// the form from the file itself: no CR in the first 65,535 bytes (or in all of a shorter
// file) is the LF-only form, anything else the DOS form, and every read gives the bytes
// in the form found. And whether the handle's transfers are in the LF-only form, told or
// found; a form still to be found is found by this call, and the reads after it give the
// same bytes they would have given.
DosError DosSetLfText(uint16_t handle);
DosError DosFindTextForm(uint16_t handle);
DosError DosLfTextOf(uint16_t handle, bool& lfText);

// Not a DOS call: on this machine one file can have several names (its 8.3 name or alias,
// its whole host name, a case twin, a link). True when both names resolve to the same
// existing host file.
bool DosNamesSameFile(std::string_view first, std::string_view second);
// Not DOS calls: standard handle 0 or 1 is the regular file name names; the standard input
// and output are one regular file. A filter run never writes the file it reads.
bool DosStandardHandleNames(uint16_t handle, std::string_view name);
bool DosStandardHandlesShareAFile();
// Not a DOS call: the host name of the existing file or folder the last part of name stands
// for (its alias, its name in any case, its whole host name), in code page 437 for the
// screen, a letter the code page lacks and any control byte shown as "?"; empty when name
// names nothing there.
HostNameText DosHostName(std::string_view name);
// Not a DOS call: when name stands for a link, the whole host path of the file it leads
// to, shown for the screen as DosHostName shows a name (cut at 255 characters); empty for
// anything that is no link.
LongStr DosLinkTarget(std::string_view name);
// Not a DOS call: the names of the existing file name stands for, in its directory: the 8.3
// name a listing shows, and its whole host name as a DOS name holds it when that is no 8.3
// name: letters from 128 up in code page 437, or, where the code page lacks one of its
// letters, the host's own UTF-8 bytes, which DOS on this machine takes as that host name.
// wholeName stays empty for an 8.3 name and for a name no DOS name can be (an empty base,
// a control byte, bytes that are no UTF-8). False when name names no file.
bool DosEntryNames(std::string_view name, EntryNameStr& shortName, LongStr& wholeName);
// Not a DOS call: a DOS name as the screen shows it. A part that holds a host name as it was
// written (a new name given on the command line or made after another file, in letters the
// code page lacks) shows that name's characters, each one the code page lacks as "?", as
// a part DOS has no reading of does; every other part is shown as it is.
LongStr DosNameForScreen(std::string_view name);
// Not a DOS call: the new file name, should it be created, takes the host spelling of the
// existing file model: model's base as the host spells it and name's extension in the case
// of model's (see common/NameSpelling.h), where that spelling is what name says in any case.
// A spelling the command line gave the same name keeps its place.
void DosSpellLike(std::string_view name, std::string_view model);
