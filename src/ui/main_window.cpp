/*
 * Builds the main window around a web view whose web context is made per window. The bridge is
 * installed on a fresh content manager before the view exists, and then the view loads the page.
 * The destroy handler releases the context and clears the Application's pointers, so
 * open_main_window can create the window again.
 */
#include "ui/main_window.hpp"

#include "ui/assets/asset_table.hpp"
#include "ui/page_bridge.hpp"
#include "ui/shell/description.hpp"

namespace tovrin::ui {

namespace {

WebKitWebContext* make_web_context(const Application& app) {
  WebKitWebsiteDataManager* data = nullptr;
  // With a storage folder, the site data and cache persist under its "data" and "cache"
  // subfolders. Without one, the data manager is ephemeral and the page's storage lasts only as
  // long as this context.
  if (app.storage_dir) {
    const std::string base = (*app.storage_dir / "data").string();
    const std::string cache = (*app.storage_dir / "cache").string();
    data = webkit_website_data_manager_new("base-data-directory", base.c_str(), "base-cache-directory",
                                           cache.c_str(), nullptr);
  } else {
    data = webkit_website_data_manager_new_ephemeral();
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return context;
}

GdkPixbuf* window_icon() {
  const Asset* asset = find_exact(embedded_icons(), "/32x32.png");
  if (asset == nullptr) return nullptr;
  auto png = decompress(*asset);
  if (!png) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* icon = nullptr;
  // The pixbuf belongs to the loader, so it takes its own reference before the loader is released.
  // The caller then owns that reference, and any failure leaves the window without an icon.
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    icon = gdk_pixbuf_loader_get_pixbuf(loader);
    if (icon != nullptr) g_object_ref(icon);
  }
  g_object_unref(loader);
  return icon;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& app = *static_cast<Application*>(data);
  // Clearing these makes open_main_window build a new window and makes the bridge's page check
  // reject messages.
  app.main_window = nullptr;
  app.web_view = nullptr;
  // The last reference: the web and network processes end with it.
  if (app.web_context != nullptr) g_object_unref(app.web_context);
  app.web_context = nullptr;
}

}  // namespace

GtkWidget* create_main_window(Application& app, const std::string& page) {
  app.web_context = make_web_context(app);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  install_page_bridge(app, content);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  const std::string title(kDescription.product_name);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_role(GTK_WINDOW(window), "main");
  gtk_window_set_default_size(GTK_WINDOW(window), kWindowWidth, kWindowHeight);
  // The minimum size equals the default size, so the window can grow past 800 × 600 but never
  // shrink below it.
  GdkGeometry limits{};
  limits.min_width = kWindowWidth;
  limits.min_height = kWindowHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  if (GdkPixbuf* icon = window_icon()) {
    gtk_window_set_icon(GTK_WINDOW(window), icon);
    g_object_unref(icon);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &app);

  app.main_window = window;
  app.web_view = view;
  webkit_web_view_load_uri(view, page.c_str());
  gtk_widget_show_all(window);
  return window;
}

void open_main_window(Application& app, const std::string& page) {
  if (app.main_window != nullptr) return;
  create_main_window(app, page);
}

}  // namespace tovrin::ui
