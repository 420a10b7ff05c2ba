#pragma once
// The roster of a class on the teacher page: add, rename and remove members, import a class
// list, export the class's journal, and which teacher accounts see the class.

#include <httplib.h>

#include "server/PageTools.h"

namespace server {

/// @brief Serves "/class/<code>/roster..." and "/class/<code>/journal.csv". Non-owning.
class RosterPage {
 public:
  /// @brief Shows and changes the rosters in `context`.
  explicit RosterPage(PageContext context) : context_(std::move(context)) {}

  /// @brief Adds the routes to `http`.
  void Register(httplib::Server& http);

 private:
  void Show(const httplib::Request& request, httplib::Response& response);
  void Add(const httplib::Request& request, httplib::Response& response);
  void Rename(const httplib::Request& request, httplib::Response& response);
  void Remove(const httplib::Request& request, httplib::Response& response);
  void Import(const httplib::Request& request, httplib::Response& response);
  void GiveClass(const httplib::Request& request, httplib::Response& response);
  void Export(const httplib::Request& request, httplib::Response& response);

  PageContext context_;
};

}  // namespace server
