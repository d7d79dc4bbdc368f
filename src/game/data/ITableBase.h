#pragma once
// What every data table is, so the resource station can keep parsed tables of any type.

namespace sudsy {

class ITableBase {
public:
    virtual ~ITableBase() = default;
};

}  // namespace sudsy
