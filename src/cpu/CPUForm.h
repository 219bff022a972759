#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TCPUForm;
}

namespace korvane {

// How the samples of the selected core spread over the usage bands, with its current and highest usage
// and the threshold log switch.
class TCPUForm : public QWidget {
    Q_OBJECT

public:
    explicit TCPUForm(QWidget* parent = nullptr);
    ~TCPUForm() override;

private:
    std::unique_ptr<Ui::TCPUForm> ui;
};

}  // namespace korvane
