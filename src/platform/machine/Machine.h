#pragma once
// The stand-in machine: every piece of state that a DOS PC would hold for the program
// (video memory, ports, cursor, keyboard, heap, DOS, console, clock) in one object. The
// host builds it for the run and installs it once; the program reaches it through
// TheMachine(), by way of the services; a test installs a fresh one for each case. The
// machine hands each of its parts the references that part needs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dosfs/BreakCheck.h"
#include "platform/dosfs/DosState.h"
#include "platform/machine/Console.h"
#include "platform/machine/Heap.h"
#include "platform/machine/Keyboard.h"
#include "platform/machine/RunSettings.h"
#include "platform/machine/Seams.h"
#include "platform/services/DroppedTypes.h"
#include "platform/services/RunTypes.h"
#include "platform/services/VideoTypes.h"

struct MachineConfig {
    uint32_t HeapSizeBytes = 512 * 1024;
    bool Monochrome = false;
    std::string HostRoot = "/";  // drive C:
    // An absolute host path inside HostRoot; empty: the root. "." is a directory the
    // process is in but the host cannot name (deeper than a path holds, or removed).
    std::string HostCurrentDir;
    std::vector<std::string> Params;    // command-line parameters 1, 2, ...
    std::unique_ptr<ByteSource> Input;  // null: the input has ended before it began
    std::unique_ptr<Renderer> Screen;   // null: nothing is shown
    std::unique_ptr<Clock> Time;        // null: delays are skipped
    BreakCheck Break;                   // what a break is; by default there is none
    RunOptions Options;                 // the run's options, as the host made them
    RunSettings Settings;
};

class Machine {
    // First, since the parts below are built with references to them. A seam left null in
    // the config is filled with its null object here, once.
    std::unique_ptr<Renderer> Screen;
    std::unique_ptr<Clock> Time;

public:
    explicit Machine(MachineConfig config);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    ~Machine();

    // Hands the screen to the renderer: at the start and at the end of the program.
    void Present();
    // Before any wait, for a key or for time: the screen is brought up to date once, since
    // nothing on it changes while the program waits.
    void BeforeWait();
    void Bell();
    // The screen is shown, then the time passes.
    void DelayMs(uint32_t delayMs);
    // The input has ended: noted once, with where the run stood.
    void KeysRanOut();

    const BreakCheck Break;
    VideoMemory Video;
    CursorState Cursor;
    uint16_t EquipmentWord;  // 0040:0010
    uint8_t RetraceBit = 0;  // bit 0 of port 0x3DA, flipped by every read
    bool InterruptsEnabled = true;
    uint32_t ToneHz = 0;  // the PC speaker's tone, 0 when silent
    uint16_t IoResultCode = 0;
    uint8_t ResetAccessMode = 2;  // the DOS access mode the file layer opens files in
    // The pending I/O result failed a read, a write or a close, or stopped one from running.
    bool IoResultStopsTransfer = false;
    // The program has taken such a result: what it wrote is incomplete.
    bool TransferFaultTaken = false;
    // The name of the file whose operation left the pending I/O result; once the program
    // takes a failure, the file an alert that follows at once reports on. A wait for a key
    // or for time ends that: whatever is reported after it is of something else.
    std::string IoResultFile;
    std::string AlertFileName;
    // What the program told it dropped of the text it read, and the file it came from, as
    // the program named it.
    DroppedBytes Dropped;
    std::string DroppedFrom;
    // The keys ran out (a script's end) before an output was complete: the run did not do
    // what it was asked. The screen and cursor as they stood then, to tell where; no
    // screen while the keys have not run out early.
    bool KeysRanOutEarly() const { return StoppedScreen != nullptr; }
    std::unique_ptr<VideoMemory> StoppedScreen;
    CursorState StoppedCursor;
    std::vector<std::string> Params;
    // The one options value of the run, which every layer reads through the services.
    RunOptions Options;
    RunSettings Settings;
    // With TextForm::Found: the form the input's handle found from its first bytes, Found
    // until its first block read.
    TextForm FoundForm = TextForm::Found;
    Heap Memory;
    Keyboard Keys;
    DosState Dos;
    Console Con;
};

// The installed machine. Reached with none installed, it names the cause on standard error
// and aborts: a machine made up on the spot would run the program over a drive and a
// screen that nobody chose.
Machine& TheMachine();
bool MachineInstalled();
// Builds the machine from config and installs it, once the one installed before has gone
// with its files; returns it.
Machine& InstallMachine(MachineConfig config);
// The installed machine goes, as it does at the process's end; none is installed after.
void RemoveMachine();
