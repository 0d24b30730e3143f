/*
 * Runs a check in a forked child and reports how the child ended. The child leaves through _exit,
 * which skips the parent's exit handlers and its buffered stdio output.
 */
#include "forked_child.hpp"

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::string outcome_in_forked_child(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    alarm(60);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "wait failed";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

}  // namespace testing_support
