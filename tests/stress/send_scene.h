// One send of a prepared message and everything that must come of it, checked in one place: the
// result, the boxes, what Corvenu was handed, what is left in the temporary directory, and that
// nothing was written anywhere else on C:.
#pragma once
#include "stress_support.h"

#include <string>
#include <vector>

struct Staged {
    std::string name; // in the staging folder
    std::string content;
};

struct Scene {
    MailRoom room;
    OwnedMessage m;
    MapiMessage* message = nullptr; // what is passed: m.Done() unless the case says otherwise
    ULONG code = SUCCESS_SUCCESS;
    std::vector<std::string> boxPrefixes; // the texts of the boxes shown, each starting so, in order
    bool started = true;                  // Corvenu was started
    bool handOff = false;                 // Corvenu was given a hand-off file, of these bytes
    std::string handOffBytes;
    std::vector<Staged> staged; // the copies, in the order of the /attach: options
    // Corvenu could not be started: the copies made for it may stay, as after any failed start.
    bool copiesMayStay = false;
    bool forbidden = false; // the message points into memory that must stay untouched
};

const char kNotFound[] = "ostrimo Attachment Not Found: ";
const char kCopyFalse[] = "ostrimo Attachment Copy False: ";

// Sends scene->message (lhSession junk, no window) and checks the outcome against the scene.
void RunScene(Scene* scene);

// A row of a table of scenes: what it shows, and how it prepares the scene.
struct SceneCase {
    const char* what;
    void (*arrange)(Scene*);
};

// Prepares a fresh mail room of this name for scene, arranges the case in it and runs it.
void RunSceneCase(const SceneCase& c, const std::string& roomName, Scene* scene);
