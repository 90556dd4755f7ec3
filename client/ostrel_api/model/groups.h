// The service's server groups: each is one location that the user can pick.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn::api {

// A server as the latency monitor needs it.
struct GroupNode {
  QString id;
  QString pingUrl;
  std::optional<qint64> pingOffset;
  STRICT_MODEL(GroupNode, id, pingUrl, pingOffset);
};

struct Group {
  QString id;
  QString name;
  QString code;
  QString param;  // Opaque; names the group to the router API.
  QString flag;
  std::optional<QString> subTitle;
  QString country;
  qint64 memberLevel = 0;
  qint64 sort = 0;
  std::optional<QString> congestion;
  QList<GroupNode> nodes;
  QStringList tags;
  STRICT_MODEL(Group, id, name, code, param, flag, subTitle, country, memberLevel, sort, congestion, nodes,
               tags);
};

struct GroupList {
  QStringList tags;
  QList<Group> list;
  STRICT_MODEL(GroupList, tags, list);
};

struct Groups {
  GroupList normal;
  STRICT_MODEL(Groups, normal);
};

}  // namespace tarvikvpn::api
