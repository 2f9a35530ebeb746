#include "platform/dosfs/DosState.h"

#include "platform/dosfs/DosStateImpl.h"

DosState::DosState(std::string hostRoot, std::string hostCurrentDir, const BreakCheck& breakCheck)
    : State(std::make_unique<Impl>()), Break(breakCheck) {
    while (hostRoot.size() > 1 && hostRoot.back() == '/') hostRoot.pop_back();
    if (hostRoot.empty()) hostRoot.push_back('/');
    State->HostRoot = std::move(hostRoot);
    State->HostCurrentDir = std::move(hostCurrentDir);
}

// The handles and the search directory close with their slots.
DosState::~DosState() = default;

DosHandleSlot* DosState::Impl::Slot(uint16_t handle) {
    if (handle < FirstFileHandle || handle >= FirstFileHandle + FileHandleCount) return nullptr;
    DosHandleSlot& slot = Handles[handle - FirstFileHandle];
    return slot.Fd.Valid() ? &slot : nullptr;
}

bool RelativeToRoot(std::string_view root, std::string_view hostPath, std::string_view& rest) {
    if (root == "/") {
        rest = hostPath;
        return !hostPath.empty() && hostPath.front() == '/';
    }
    if (hostPath.substr(0, root.size()) != root) return false;
    rest = hostPath.substr(root.size());
    return rest.empty() || rest.front() == '/';
}

EntryNameStr ShortNameIn(const std::string& parent, const std::string& hostName, DosNameMemory& memory) {
    DosDirView view;
    if (view.Load(parent, memory) == 0) {
        const std::size_t index = view.FindHost(hostName);
        if (index != DosDirView::NotFound) return EntryNameStr(view.ShortName(index));
    }
    // An unreadable parent: the name as it is shown wherever nothing else claims it.
    EntryNameStr shortName;
    if (ShortNameOf(hostName, shortName)) return shortName;
    return AliasOf(hostName, 0);
}

void DosState::Impl::EnsureDrives() {
    if (DrivesReady) return;
    DrivesReady = true;

    // A directory the host cannot name is reached by the relative path it was given. Its
    // DOS form would be longer than any DOS holds, so D: stands for it.
    if (CurrentDirUnnamed()) {
        Substituted = true;
        SubstRoot = HostCurrentDir;
        return;
    }

    // A current directory outside the root (it cannot be reached from C:) counts as the root.
    std::string_view rest;
    if (!RelativeToRoot(HostRoot, HostCurrentDir, rest)) rest = {};
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of('/');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const std::size_t end = rest.find('/');
        const std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        if (piece == ".") continue;
        if (piece == "..") {
            if (!CurrentDir.empty()) CurrentDir.pop_back();
            continue;
        }
        CurrentDir.emplace_back(piece);
    }

    std::string hostDir = HostRoot;
    for (const std::string& name : CurrentDir) {
        if (!CurrentDirDos.empty()) CurrentDirDos.push_back('\\');
        CurrentDirDos.append(ShortNameIn(hostDir, name, ShortNames).View());
        hostDir = JoinHostPath(hostDir, name);
    }
    // Function 47h has 64 bytes for the path and its NUL.
    if (CurrentDirDos.size() > 63) {
        Substituted = true;
        SubstRoot = hostDir;
    }
}
