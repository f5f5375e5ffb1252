// app/host_close.h
// A host who closes the game closes the world others may be playing on:
// the launcher's host mode says so (kHostsWorldEnv), and the window asks
// the world how many others play before it closes; with anyone there the
// host chooses 关闭 or 取消.
#pragma once

#include <functional>
#include <string>

// Set (to anything but "" or "0") by the launcher when this game serves
// its world to others.
constexpr char kHostsWorldEnv[] = "ZORVO_HOSTS_WORLD";

bool hostsWorld();

// The question put to a host while `others` play (GBK).
std::string hostCloseQuestion(int others);

// Whether the window may close. It may unless the game hosts, `countOthers`
// says others play (-1: the world gave no answer, so nobody can be asked
// for), and `ask` (given the question, answering as ExChoiceBox does)
// answers 2: the host chose 取消. Nothing is asked of a game that does
// not host.
bool hostMayClose(bool hosts, const std::function<int()>& countOthers,
                  const std::function<int(const std::string& question)>& ask);

// The question put for real, from any thread: the world's count of players
// on other machines (asked within a second) and, with anyone there, the
// box. True when the game may close.
bool hostAgreesToClose();

// The caption and the two buttons of the question (GBK).
std::string hostCloseCaption();
std::string hostCloseButton();
std::string hostKeepButton();
