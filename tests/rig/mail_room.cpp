#include "mail_room.h"

#include "rig.h"

void UseTempDir(const std::string& dirWithBackslash)
{
    SetEnvironmentVariableA("TMP", dirWithBackslash.c_str());
    SetEnvironmentVariableA("TEMP", dirWithBackslash.c_str());
}

MailRoom PrepareMailRoom(const std::string& name)
{
    MailRoom room;
    // The root must come first: FreshDir empties it, and would take the other folders with it.
    room.root = FreshDir(name);
    room.corvenu = FreshDir(name + "\\corvenu");
    InstallCorvenu(room.corvenu);
    SetCorvenuBehaviour(room.corvenu, 0, 0);
    room.temp = FreshDir(name + "\\temp") + "\\";
    room.staging = room.temp + "\\ostrimotemp";
    room.sources = FreshDir(name + "\\src");
    UseTempDir(room.temp);
    return room;
}

std::string MakeSource(const MailRoom& room, const std::string& name, const std::string& bytes)
{
    std::string path = room.sources + "\\" + name;
    WriteWholeFile(path, bytes);
    return path;
}

HMODULE Ostrimo()
{
    // A failed load is kept as well: later calls return the same null without trying again.
    static HMODULE module = LoadLibraryA((BinDir() + "\\ostrimo.dll").c_str());
    return module;
}

FARPROC OstrimoExport(const char* name)
{
    HMODULE module = Ostrimo();
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

LPMAPISENDMAIL OstrimoSendMail()
{
    return reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(OstrimoExport("MAPISendMail")));
}

std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::string& name : ListDir(folder)) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    return names;
}
